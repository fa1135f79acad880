// Structure upgrade of the family's databases: adds the tables, columns and indexes this version
// reads and writes to databases made by an earlier one. It only adds; it never removes, renames
// or retypes (a table's key or counter is given by a rebuild that keeps its rows).
#include "core/context.h"
#include "core/errors.h"
#include "core/routing.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/sqlquote.h"
#include "db/tabledefs.h"
#include "desktop/msgbox.h"
#include "desktop/runlog.h"
#include "schema/catalogue.h"

#include <QFileInfo>
#include <QSet>
#include <optional>

namespace core {

namespace {

struct ColumnStep {
    int step;
    const char *table;
    db::ColumnDef column;
};

QList<ColumnStep> columnSteps()
{
    using db::FieldType;
    using schema::column;
    using schema::memo;
    using schema::text;
    return {
        {1, "TMP_LSTAFF", memo(QStringLiteral("TAFF_Memo"))},
        {2, "TMP_LSTAFF", memo(QStringLiteral("TAFF_DetailOpeComm"))},
        {3, "TFAC", memo(QStringLiteral("TFAC_Detail"))},
        {4, "TAFF", column(QStringLiteral("TAFF_DatCdeCli"), FieldType::Date)},
        {5, "TAFFGAM", column(QStringLiteral("TGAM_Ordre"), FieldType::Integer)},
        {6, "TMP_TGAM", column(QStringLiteral("TGAM_Ordre"), FieldType::Integer)},
        {9, "TCLI", text(QStringLiteral("TCLI_USER3"), 30)},
        {10, "TCLI", text(QStringLiteral("TCLI_USER4"), 30)},
        {11, "TCLI", text(QStringLiteral("TCLI_USER5"), 30)},
        {12, "TCLI", text(QStringLiteral("TCLI_SIRET"), 20)},
        {13, "TCLI", text(QStringLiteral("TCLI_APE"), 10)},
        {14, "TPAR", text(QStringLiteral("TPAR_CLIUSER3"), 15)},
        {15, "TPAR", text(QStringLiteral("TPAR_CLIUSER4"), 15)},
        {16, "TPAR", text(QStringLiteral("TPAR_CLIUSER5"), 15)},
        {17, "TPAR", text(QStringLiteral("TPAR_IMPUTACOMPTE"), 10)},
        {18, "TMP_DEP_FOU", text(QStringLiteral("TCMD_DETAIL_RefInterne"), 20)},
        {19, "TNOM", column(QStringLiteral("TNOM_Affecte"), FieldType::Boolean)},
        {20, "TCLI", text(QStringLiteral("TCLI_EMAILFACT"), 60)},
        {21, "TPAR",
         column(QStringLiteral("TPAR_ControleLignePrefactNeg"), FieldType::Boolean, false, false)},
    };
}

// The name of a table as the database spells it (names compare without regard to case).
QString tableName(const QStringList &tables, const QString &wanted)
{
    for (const QString &t : tables)
        if (t.compare(wanted, Qt::CaseInsensitive) == 0)
            return t;
    return QString();
}

} // namespace

StructureUpgrade upgradeStructure(db::Database &database, schema::Base base, const UpgradeProbe &probe)
{
    StructureUpgrade result;
    db::TableDefs &defs = database.tableDefs();
    const QString name = database.fileName();
    QString firstFailure;
    // What the fixed steps tried, so that the catalogue's comparison does not try it again.
    QSet<QString> tried;
    const auto entry = [&](int step, const QString &line) {
        result.changed = true;
        if (step == 1)
            result.changes = line;
        else
            result.changes += QStringLiteral("\r\n") + line;
        desktop::RunLog::append(QStringLiteral("[structure] ") + name + QStringLiteral(" : ") + line);
    };
    // Each addition under a savepoint of its own: a failed one leaves nothing behind, and the
    // others are still tried, so that the message lists every missing addition.
    const auto tryStep = [&](const QString &line, const std::function<void()> &body) {
        try {
            db::Transaction step(database);
            if (probe.beforeAddition)
                probe.beforeAddition(line);
            body();
            step.commit();
        } catch (...) {
            const ErrInfo e = currentErrorInfo();
            logTrap(e);
            desktop::RunLog::append(QStringLiteral("[structure] ") + name + QStringLiteral(" : échec de « ") +
                                    line + QStringLiteral(" » : ") + e.description);
            result.failed = true;
            if (firstFailure.isEmpty())
                firstFailure = line;
            // What was read of the structure may hold what the savepoint undid.
            defs.refresh();
        }
    };

    // The fixed steps of the program's database, in their order. Dry, they only say whether
    // one of them has something to add.
    bool dry = true;
    bool pending = false;
    const auto fixedSteps = [&] {
        const QList<ColumnStep> steps = columnSteps();
        const auto runColumnSteps = [&](int from, int to) {
            for (const ColumnStep &s : steps) {
                if (s.step < from || s.step > to)
                    continue;
                const QString table = tableName(defs.tables(), QString::fromLatin1(s.table));
                if (table.isEmpty())
                    continue;
                // Names are matched without regard to case, as the engine matches them.
                if (defs.hasColumn(table, s.column.name))
                    continue;
                if (dry) {
                    pending = true;
                    continue;
                }
                const QString line =
                    QStringLiteral("- Ajout champ ") + s.column.name + QStringLiteral(" - Table : ") + table;
                tried.insert(table.toUpper() + QLatin1Char('.') + s.column.name.toUpper());
                tryStep(line, [&] { defs.addColumn(table, s.column); });
                entry(s.step, line);
            }
        };
        const auto runTableStep = [&](int step, const QString &table, const std::function<void()> &body) {
            if (dry) {
                pending = true;
                return;
            }
            tried.insert(table.toUpper());
            tryStep(QStringLiteral("- Ajout Table ") + table, body);
            defs.refresh();
            const QString made = tableName(defs.tables(), table);
            entry(step, QStringLiteral("- Ajout Table ") + (made.isEmpty() ? table : made));
        };

        runColumnSteps(1, 6);

        // Step 7: the down-payment table, made with its index.
        if (tableName(defs.tables(), QStringLiteral("TAFF_ACPTE")).isEmpty())
            runTableStep(7, QStringLiteral("TAFF_ACPTE"), [&] {
                defs.createTable(*schema::find(schema::Base::Appli, QStringLiteral("TAFF_ACPTE")));
            });

        // Step 8: the product-invoice list table, every column of TFAC then of TFAC_DETAIL, no key.
        const QString tfac = tableName(defs.tables(), QStringLiteral("TFAC"));
        const QString tfacDetail = tableName(defs.tables(), QStringLiteral("TFAC_DETAIL"));
        if (tableName(defs.tables(), QStringLiteral("TMP_FACT")).isEmpty() && !tfac.isEmpty() &&
            !tfacDetail.isEmpty())
            runTableStep(8, QStringLiteral("TMP_FACT"), [&] {
                db::TableDef def;
                def.name = QStringLiteral("TMP_FACT");
                for (const QString &source : {tfac, tfacDetail})
                    for (db::ColumnDef c : defs.table(source).columns) {
                        if (c.type == db::FieldType::Counter)
                            c.type = db::FieldType::Long;
                        c.required = false;
                        def.columns.append(c);
                    }
                defs.createTable(def);
            });

        runColumnSteps(9, 21);

        // Step 22: the keyboard-macro table, for a database made before the macros were kept.
        if (tableName(defs.tables(), QStringLiteral("TMACRO")).isEmpty())
            runTableStep(22, QStringLiteral("TMACRO"), [&] {
                defs.createTable(*schema::find(schema::Base::Appli, QStringLiteral("TMACRO")));
            });
        defs.refresh();
    };

    // A database whose structure cannot be read or locked is left for the next start.
    const auto abandon = [&] {
        const ErrInfo e = currentErrorInfo();
        logTrap(e);
        desktop::RunLog::append(QStringLiteral("[structure] ") + name + QStringLiteral(" : ") +
                                e.description);
        result.failed = true;
    };
    // Nothing is locked for a database that lacks nothing, as at almost every start.
    try {
        if (base == schema::Base::Appli)
            fixedSteps();
        if (!pending)
            pending = !schema::missingFrom(database, base).isEmpty();
    } catch (...) {
        abandon();
        return result;
    }
    if (!pending)
        return result;
    dry = false;

    // A server database its administrator prepared may lack the extension of the text type the
    // tables are made with; without it no table can be made.
    try {
        database.ensureServerExtensions();
    } catch (...) {
        abandon();
        result.changed = true;
        result.refusal = currentErrorInfo().description;
        return result;
    }

    std::optional<db::Transaction> whole;
    try {
        whole.emplace(database);
    } catch (...) {
        abandon();
        return result;
    }

    if (base == schema::Base::Appli)
        fixedSteps();

    // Then everything else the catalogue has and the database lacks.
    QList<schema::Addition> missing;
    tryStep(QStringLiteral("- Lecture de la structure"),
            [&] { missing = schema::missingFrom(database, base); });
    for (const schema::Addition &a : missing) {
        using Kind = schema::Addition::Kind;
        QString key = a.table.toUpper();
        if (a.kind == Kind::Column)
            key += QLatin1Char('.') + a.name.toUpper();
        if ((a.kind == Kind::Table || a.kind == Kind::Column) && tried.contains(key))
            continue;
        QString line;
        switch (a.kind) {
        case Kind::Table:
            line = QStringLiteral("- Ajout Table ") + a.table;
            break;
        case Kind::Rebuild:
            line = QStringLiteral("- Reconstruction Table : ") + a.table;
            break;
        case Kind::Column:
            line = QStringLiteral("- Ajout champ ") + a.name + QStringLiteral(" - Table : ") + a.table;
            break;
        case Kind::Index:
        case Kind::ServerIndex:
            line = QStringLiteral("- Ajout index ") + a.name + QStringLiteral(" - Table : ") + a.table;
            break;
        case Kind::Relation:
            line = QStringLiteral("- Ajout relation ") + a.name + QStringLiteral(" - Table : ") + a.table;
            break;
        }
        tryStep(line, [&] {
            schema::add(database, base, a, [&] {
                if (probe.afterCopy)
                    probe.afterCopy(a.table);
            });
        });
        entry(0, line);
    }

    if (result.failed) {
        // All or nothing: the database is left as it was, for the next start to try again.
        whole.reset();
        desktop::RunLog::append(QStringLiteral("[structure] ") + name +
                                QStringLiteral(" : rien n'est modifié, échec de « ") + firstFailure +
                                QStringLiteral(" »"));
    } else {
        try {
            whole->commit();
        } catch (...) {
            const ErrInfo e = currentErrorInfo();
            logTrap(e);
            desktop::RunLog::append(QStringLiteral("[structure] ") + name + QStringLiteral(" : ") +
                                    e.description);
            result.failed = true;
        }
    }
    whole.reset();
    defs.refresh();
    return result;
}

namespace {

// The family's databases that are not module databases, where the program looks for them; a
// file that is not there is none of this family's.
struct FamilyBase {
    schema::Base base;
    QString folder;
    QString file;
};

bool nomDeSchema(const QString &name)
{
    try {
        db::checkedName(name);
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

QList<FamilyBase> familyBases(const Context &c)
{
    const QFileInfo evolution(cheminBaseEvolution());
    QList<FamilyBase> list = {
        {schema::Base::Path, repertFamille(), QStringLiteral("DBPATH.db")},
        {schema::Base::Trad, c.Rep_Trad, c.Nom_Trad},
        {schema::Base::Evolution, evolution.absolutePath() + QLatin1Char('/'), evolution.fileName()},
        {schema::Base::Signets, repertFamille(), QStringLiteral("SIGNETS.db")},
    };
    // The document base lies beside the stock module's database.
    if (!c.Rep_Stock.isEmpty())
        list.append({schema::Base::Gressal, c.Rep_Stock, QStringLiteral("GRESSAL.db")});
    return list;
}

} // namespace

bool Maj_Structure()
{
    Context &c = ctx();
    StructureUpgrade all;
    const auto upgrade = [&all](db::Database &database, schema::Base base) {
        const StructureUpgrade u = upgradeStructure(database, base);
        all.changed |= u.changed;
        all.failed |= u.failed;
        if (!u.refusal.isEmpty() && !all.refusal.contains(u.refusal))
            all.refusal += (all.refusal.isEmpty() ? QString() : QStringLiteral("\r\n")) + u.refusal;
        if (base == schema::Base::Appli)
            all.changes = u.changes + all.changes;
        else
            all.changes += u.changes;
    };
    upgrade(*c.Db_Appli, schema::Base::Appli);
    const std::pair<db::Database *, schema::Base> modules[] = {
        {c.Db_Stock.get(), schema::Base::Stock},
        {c.Db_Planning.get(), schema::Base::Planning},
        {c.Db_Devis.get(), schema::Base::Devis},
        {c.Db_Achats.get(), schema::Base::Achats},
        {c.Db_Encaissement.get(), schema::Base::Encaissement}};
    for (const auto &[database, base] : modules) {
        if (database && database->isOpen())
            upgrade(*database, base);
    }
    for (const FamilyBase &f : familyBases(c)) {
        std::unique_ptr<db::Database> database;
        // On a server a file name (BDTRAD.db) names no schema: that database is none of the server's.
        if (db::Database::isServerFolder(f.folder) && !nomDeSchema(f.file))
            continue;
        try {
            if (f.folder.isEmpty() || f.file.isEmpty() || !db::Database::exists(f.folder, f.file))
                continue;
            database = db::Database::open(f.folder, f.file);
        } catch (...) {
            // A database the program cannot write now is left for the next start.
            const ErrInfo e = currentErrorInfo();
            logTrap(e);
            continue;
        }
        upgrade(*database, f.base);
    }

    if (!all.changed)
        return false;
    if (!all.refusal.isEmpty())
        desktop::msgBox(QStringLiteral("La mise à jour de structure des données ne peut pas être effectuée.\r\n") +
                        all.refusal);
    else if (all.failed)
        desktop::msgBox(QStringLiteral("Une mise à jour de structure doit être effectuée.\r\n") +
                        all.changes +
                        QStringLiteral("\r\nCela impose que tous les utilisateurs quittent MAVRILEK..."));
    else
        desktop::msgBox(QStringLiteral("Une mise à jour de structure des données a été effectuée.\r\n") +
                        all.changes + QStringLiteral("\r\n\r\nL'application doit être redémarrée..."));
    return true;
}

} // namespace core
