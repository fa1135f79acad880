#include "anciennefamille.h"

#include "core/context.h"
#include "core/password.h"
#include "core/reglages.h"
#include "core/rights.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "familyfixture.h"

#include <QDir>
#include <QFile>

namespace {

struct Section {
    QString file;
    bool famille = false;
    QStringList statements;
};

QList<Section> lireFixture()
{
    QFile f(QStringLiteral(VOLSKAR_CORE_TESTS_DIR "/famille_ancienne.sql"));
    QList<Section> sections;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "famille_ancienne.sql cannot be read";
        return sections;
    }
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.startsWith("-- base: ")) {
            const QStringList parts = line.mid(9).split(' ');
            sections.append({parts.value(0), parts.value(1) == "famille", {}});
        } else if (!line.startsWith("--") && !line.trimmed().isEmpty() && !sections.isEmpty()) {
            sections.last().statements.append(line);
        }
    }
    return sections;
}

// The tables, keys, indexes and rows of an SQLite database made again on the server.
void versServeur(db::Database &source, db::Database &cible)
{
    db::Transaction t(cible);
    for (const QString &table : source.tableDefs().tables()) {
        const db::TableDef def = source.tableDefs().table(table);
        cible.tableDefs().createTable(def);
        QStringList cols, marks;
        for (const db::ColumnDef &c : def.columns) {
            cols.append(db::checkedName(c.name));
            marks.append("?");
        }
        auto rs = source.openRecordset("SELECT * FROM " + db::checkedName(table), {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            QVariantList values;
            for (const db::ColumnDef &c : def.columns)
                values.append(rs->value(c.name));
            cible.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(db::checkedName(table), cols.join(", "), marks.join(", ")),
                          values);
        }
    }
    t.commit();
}

schema::Base baseOf(const QString &file)
{
    static const QHash<QString, schema::Base> bases = {
        {"DBPATH.db", schema::Base::Path},           {"VOLSKAR.db", schema::Base::Appli},
        {"LURIMBAS.db", schema::Base::Stock},        {"OSKEVARD.db", schema::Base::Planning},
        {"TELUMBRA.db", schema::Base::Devis},        {"DRAQUINE.db", schema::Base::Achats},
        {"ENCAISSE.db", schema::Base::Encaissement}, {"BDTRAD.db", schema::Base::Trad},
        {"GRESSAL.db", schema::Base::Gressal},       {"EvolutionV95.db", schema::Base::Evolution}};
    return bases.value(file);
}

bool estModule(schema::Base b)
{
    return b == schema::Base::Appli || b == schema::Base::Stock || b == schema::Base::Planning ||
           b == schema::Base::Devis || b == schema::Base::Achats || b == schema::Base::Encaissement;
}

} // namespace

AncienneFamille::AncienneFamille(bool serveur)
{
    m_root = m_tmp.path() + "fam/";
    QDir().mkpath(data());
    QDir().mkpath(work());
    QFile ini(m_root + "MAVRILEK.ini");
    if (ini.open(QIODevice::WriteOnly | QIODevice::Text))
        ini.write("MIRE=ON\nSITE=\nCALENDRIER=0\n");
    ini.close();

    QList<std::pair<QString, Base>> routes; // a module's file in the routing, and where it is
    for (const Section &s : lireFixture()) {
        const schema::Base base = baseOf(s.file);
        const QString folder = s.famille ? m_root : data();
        const bool surServeur = serveur && estModule(base);
        Base where{base, folder, s.file};
        std::unique_ptr<db::Database> d = db::Database::create(surServeur ? m_tmp.path() : folder, s.file);
        for (QString sql : s.statements)
            d->execute(sql.replace("@DATA@", data()));
        if (base == schema::Base::Appli)
            core::Creer_Administrateur(*d, "ADMIN", *core::Code_Mdp("DEMO"));
        if (surServeur) {
            where = {base, testsupport::pgFolder(), testsupport::uniqueSchemaName("ancien")};
            m_schemas.append(where.file);
            auto server = db::Database::create(where.folder, where.file);
            versServeur(*d, *server);
            routes.append({s.file, where});
        }
        m_bases.append(where);
    }
    // The routing names where the modules are.
    if (serveur) {
        auto routing = open(schema::Base::Path);
        for (const auto &[file, b] : std::as_const(routes))
            routing->execute("UPDATE TPATH SET TPATH_path = ?, TPATH_NOMMDB = ? WHERE TPATH_NOMMDB = ?",
                             {b.folder, b.file, file});
    }

    desktop::RunLog::setFolder(m_tmp.path());
    QFile::remove(desktop::RunLog::filePath());
    auto c = std::make_unique<core::Context>();
    c->Rep_Courant = work();
    core::setContext(std::move(c));
    core::resetReglages();
    qputenv("VOLSKAR_PROFIL", "ADMIN");
    qputenv("VOLSKAR_MDP", "DEMO");
}

AncienneFamille::~AncienneFamille()
{
    core::setContext(nullptr);
    core::resetReglages();
    desktop::RunLog::setFolder(QString());
    for (const QString &s : std::as_const(m_schemas))
        testsupport::dropSchema(s);
}

std::unique_ptr<db::Database> AncienneFamille::open(schema::Base base) const
{
    for (const Base &b : m_bases)
        if (b.base == base)
            return db::Database::open(b.folder, b.file);
    ADD_FAILURE() << "no such database in the family";
    return nullptr;
}

QStringList AncienneFamille::takeMessages()
{
    return takeLoggedMessages(&m_logRead);
}

QStringList manques(db::Database &database, schema::Base base)
{
    QStringList result;
    for (const schema::Addition &a : schema::missingFrom(database, base))
        result.append(a.table + (a.name == a.table ? QString() : "." + a.name));
    return result;
}
