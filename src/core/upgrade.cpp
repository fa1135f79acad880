// Structure upgrade of the program's database: adds the columns and tables this version reads
// and writes to a database made by an earlier one. It only adds; it never removes or retypes.
#include "core/context.h"
#include "core/errors.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/tabledefs.h"
#include "desktop/msgbox.h"
#include "schema/catalogue.h"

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

StructureUpgrade upgradeStructure(db::Database &database)
{
    StructureUpgrade result;
    db::TableDefs &defs = database.tableDefs();
    const auto entry = [&](int step, const QString &line) {
        result.changed = true;
        if (step == 1)
            result.changes = line;
        else
            result.changes += QStringLiteral("\r\n") + line;
    };
    const auto tryStep = [&](const std::function<void()> &body) {
        try {
            body();
        } catch (...) {
            // The step is left for the next start; the run log says why it failed.
            logTrap(currentErrorInfo());
            result.failed = true;
        }
    };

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
            tryStep([&] { defs.addColumn(table, s.column); });
            entry(s.step,
                  QStringLiteral("- Ajout champ ") + s.column.name + QStringLiteral(" - Table : ") + table);
        }
    };

    runColumnSteps(1, 6);

    // Step 7: the down-payment table, made with its index in one transaction.
    if (tableName(defs.tables(), QStringLiteral("TAFF_ACPTE")).isEmpty()) {
        tryStep([&] { defs.createTable(*schema::find(schema::Base::Appli, QStringLiteral("TAFF_ACPTE"))); });
        defs.refresh();
        const QString made = tableName(defs.tables(), QStringLiteral("TAFF_ACPTE"));
        entry(7, QStringLiteral("- Ajout Table ") + (made.isEmpty() ? QStringLiteral("TAFF_ACPTE") : made));
    }

    // Step 8: the product-invoice list table, every column of TFAC then of TFAC_DETAIL, no key.
    const QString tfac = tableName(defs.tables(), QStringLiteral("TFAC"));
    const QString tfacDetail = tableName(defs.tables(), QStringLiteral("TFAC_DETAIL"));
    if (tableName(defs.tables(), QStringLiteral("TMP_FACT")).isEmpty() && !tfac.isEmpty() &&
        !tfacDetail.isEmpty()) {
        entry(8, QStringLiteral("- Ajout Table TMP_FACT"));
        tryStep([&] {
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
    }

    runColumnSteps(9, 21);

    // Step 22: the keyboard-macro table, for a database made before the macros were kept.
    if (tableName(defs.tables(), QStringLiteral("TMACRO")).isEmpty()) {
        tryStep([&] { defs.createTable(*schema::find(schema::Base::Appli, QStringLiteral("TMACRO"))); });
        entry(22, QStringLiteral("- Ajout Table TMACRO"));
    }
    defs.refresh();
    return result;
}

bool Maj_Structure()
{
    const StructureUpgrade u = upgradeStructure(*ctx().Db_Appli);
    if (!u.changed)
        return false;
    if (u.failed)
        desktop::msgBox(QStringLiteral("Une mise à jour de structure doit être effectuée.\r\n") + u.changes +
                        QStringLiteral("\r\nCela impose que tous les utilisateurs quittent MAVRILEK..."));
    else
        desktop::msgBox(QStringLiteral("Une mise à jour de structure des données a été effectuée.\r\n") +
                        u.changes + QStringLiteral("\r\n\r\nL'application doit être redémarrée..."));
    return true;
}

} // namespace core
