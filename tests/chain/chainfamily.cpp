#include "chainfamily.h"

#include "db/tabledefs.h"
#include "demo/demo.h"
#include "schema/catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace chain {

namespace {

struct Module {
    int code;
    const char *file;
    schema::Base base;
};

// The module databases of the family the installation makes, by their code in TPATH.
const Module kModules[] = {
    {1, "LURIMBAS.db", schema::Base::Stock},    {2, "VOLSKAR.db", schema::Base::Appli},
    {3, "OSKEVARD.db", schema::Base::Planning}, {4, "TELUMBRA.db", schema::Base::Devis},
    {5, "DRAQUINE.db", schema::Base::Achats},
};

void rows(db::Database &d, const QString &sql, std::initializer_list<QVariantList> values)
{
    for (const QVariantList &v : values)
        d.execute(sql, v);
}

// The years of the chain's documents and of its run (they differ in January and February).
QList<int> annees()
{
    QList<int> years{jourDuMois(1).year()};
    if (!years.contains(QDate::currentDate().year()))
        years.append(QDate::currentDate().year());
    return years;
}

QString lettre(int year)
{
    return QString(QChar(u'A' + (year - 2024 + 26 * 4) % 26));
}

// What the office sets in the program after its installation: the payment terms its customer
// takes, the invoicing fee under its threshold, and its first job number of each year.
void programme(db::Database &d)
{
    d.execute("INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES (?, ?, ?, ?, ?)",
              {"30N", "30 jours net", 30, false, 0});
    d.execute("UPDATE TPAR SET TPAR_SeuilFraisFac = 10000, TPAR_MtFraisFac = 8.5");
    for (int year : annees())
        if (d.execute("UPDATE TSEQ SET TSEQ_NumCourAffFAB = 1 WHERE TSEQ_Annee = ?", {QString::number(year)}) == 0)
            d.execute("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffFAB, TSEQ_NumCourAffSTD) "
                      "VALUES (?, ?, 1, 5000)",
                      {QString::number(year), lettre(year)});
}

// The workshop: its sections with their hourly cost and sale rate, a full week from Monday to
// Friday, and the standard routing of a cold unit's fitting, for any job.
void planning(db::Database &d)
{
    rows(d, "INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient, TSEC_CoutHVente) VALUES (?, ?, ?, ?)",
         {{"TOL", "Tôlerie", 48.0, 65.0}, {"MON", "Montage", 45.0, 60.0}, {"PEI", "Peinture", 52.0, 70.0}});
    rows(d,
         "INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_NumOpe, TGAM_CodSec, TGAM_Libope, TGAM_TmpPrep, "
         "TGAM_TmpPie) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {{"POSE-FROID", 1, 1, "MON", "Pose du groupe froid", 2.0, 4.0},
          {"POSE-FROID", 2, 2, "TOL", "Habillage du groupe", 1.0, 2.0}});
    d.execute("UPDATE TPAR SET TPAR_TxActiv_VEN = 1");
}

// Purchasing, as the purchasing module leaves it: its parameters, VAT codes, the delivery
// address of the orders, the cold-unit supplier and the yearly order counters.
void achats(db::Database &d)
{
    d.execute("INSERT INTO TPAR (TPAR_Cle, TPAR_TarAAuto, TPAR_IMPUTFOU, TPAR_CODTVA) VALUES (1, ?, '401000', '1')",
              {false});
    rows(d, "INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES (?, ?)", {{"1", 20.0}, {"2", 5.5}, {"3", 10.0}});
    d.execute("INSERT INTO TLIV (TLIV_Num, TLIV_AdrLivr1, TLIV_CodPLivr, TLIV_VilleLivr) VALUES "
              "(1, '12 rue des Forges', '35000', 'Rennes')");
    d.execute("INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSFourn, TFOU_CmdeVille, TFOU_ModRegl, TFOU_CONDREGL, "
              "TFOU_Valide) VALUES ('FRIG', 'Froid Industriel', 'Nantes', 'VIR', '30N', ?)",
              {true});
    for (int year : annees())
        d.execute("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourCmde) VALUES (?, ?, 1)",
                  {QString::number(year), lettre(year)});
}

void copyFiles(const QString &from, const QStringList &filters, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &f : QDir(from).entryInfoList(filters, QDir::Files))
        QFile::copy(f.absoluteFilePath(), to + f.fileName());
}

// A module database of the family moved to a fresh schema of the test server, rows, keys and
// counters with it.
QString versLeServeur(const QString &folder, const Module &m)
{
    const QString file = QString::fromLatin1(m.file);
    const QString nom = testsupport::uniqueSchemaName(QStringLiteral("chaine"));
    auto source = db::Database::open(folder, file);
    auto cible = db::Database::create(testsupport::pgFolder(), nom);
    schema::createMissingTables(*cible, m.base);
    db::Transaction t(*cible);
    for (const QString &table : source->tableDefs().tables()) {
        if (!cible->tableDefs().exists(table)) {
            db::copyTable(*source, table, *cible);
            continue;
        }
        // The catalogue's table keeps its keys and indexes: the rows go through a copy.
        db::copyTable(*source, table, *cible, QStringLiteral("TMP_COPIE"));
        const db::TableDef def = cible->tableDefs().table(table);
        QStringList colonnes;
        for (const db::ColumnDef &c : source->tableDefs().table(table).columns)
            if (def.column(c.name))
                colonnes.append(c.name);
        cible->execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM TMP_COPIE")
                           .arg(table, colonnes.join(QStringLiteral(", "))));
        cible->execute(QStringLiteral("DROP TABLE TMP_COPIE"));
        for (const db::ColumnDef &c : def.columns)
            if (c.type == db::FieldType::Counter)
                cible->scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                             "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
                                  .arg(table.toLower(), c.name.toLower()));
    }
    t.commit();
    return nom;
}

} // namespace

QDate jourDuMois(int day)
{
    const QDate mois = QDate::currentDate().addMonths(-2);
    return QDate(mois.year(), mois.month(), day);
}

ChainFamily::ChainFamily(db::Engine engine)
    : m_engine(engine)
{
    m_root = m_tmp.path() + "famille/";
    QString erreur;
    if (!demo::creerFamilleBase(m_root, &erreur)) {
        ADD_FAILURE() << "family: " << erreur.toStdString();
        return;
    }
    try {
        auto appli = db::Database::open(data(), "VOLSKAR.db");
        programme(*appli);
        planning(*db::Database::open(data(), "OSKEVARD.db"));
        achats(*db::Database::open(data(), "DRAQUINE.db"));
        // The office has no receipts program: it enters its payments and down payments in the
        // invoice window.
        auto routing = db::Database::open(m_root, "DBPATH.db");
        routing->execute("DELETE FROM TPATH WHERE TPATH_Code = 7");
        QFile::remove(data() + "ENCAISSE.db");
        if (isPg()) {
            // Every module database on the server, the work database still a local file; the
            // local copies go, so that nothing reads them instead.
            appli.reset();
            for (const Module &m : kModules) {
                const QString schema = versLeServeur(data(), m);
                m_schemas.insert(m.code, schema);
                routing->execute("UPDATE TPATH SET TPATH_NOMMDB = ?, TPATH_path = ? WHERE TPATH_Code = ?",
                                 {schema, testsupport::pgFolder(), m.code});
                QFile::remove(data() + QString::fromLatin1(m.file));
            }
        }
    } catch (const db::DbError &e) {
        ADD_FAILURE() << "family: " << e.description().toStdString();
        return;
    }
    // The Word templates go with the program's files: in the family folder when its database is
    // on the server.
    if (isPg())
        copyFiles(data(), {"*.dotx"}, m_root);
    m_made = true;
}

ChainFamily::~ChainFamily()
{
    for (const QString &s : m_schemas)
        testsupport::dropSchema(s);
}

std::unique_ptr<db::Database> ChainFamily::module(int code) const
{
    for (const Module &m : kModules)
        if (m.code == code)
            return isPg() ? db::Database::open(testsupport::pgFolder(), m_schemas.value(code))
                          : db::Database::open(data(), QString::fromLatin1(m.file));
    return nullptr;
}

QVariant ChainFamily::scalar(int code, const QString &sql, const QVariantList &params) const
{
    return module(code)->scalar(sql, params);
}

void ChainFamily::exec(int code, const QString &sql, const QVariantList &params) const
{
    module(code)->execute(sql, params);
}

} // namespace chain
