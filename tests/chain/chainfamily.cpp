#include "chainfamily.h"

#include "core/password.h"
#include "core/rights.h"
#include "core/settings.h"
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
    const char *product;
};

const Module kModules[] = {
    {1, "LURIMBAS.db", schema::Base::Stock, "LURIMBAS"},
    {2, "VOLSKAR.db", schema::Base::Appli, "VOLSKAR"},
    {3, "OSKEVARD.db", schema::Base::Planning, "OSKEVARD"},
    {4, "TELUMBRA.db", schema::Base::Devis, "TELUMBRA"},
    {5, "DRAQUINE.db", schema::Base::Achats, "DRAQUINE"},
};

void rows(db::Database &d, const QString &sql, std::initializer_list<QVariantList> values)
{
    for (const QVariantList &v : values)
        d.execute(sql, v);
}

// The program's reference data: VAT codes, sales accounts, job states, the code tables the
// customer file asks for, payment terms, the parameter record and the yearly counters.
void programme(db::Database &d)
{
    rows(d, "INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte) VALUES (?, ?, ?)",
         {{"1", 20.0, "445710"}, {"2", 5.5, "445712"}, {"3", 10.0, "445711"}});
    rows(d, "INSERT INTO TIMP (TIMP_CODE, TIMP_libelle, TIMP_Detaille) VALUES (?, ?, ?)",
         {{"706000", "Ventes de prestations", false}, {"707000", "Ventes de marchandises", true}});
    rows(d,
         "INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre, TETAT_Bloque_Fact, TETAT_Bloque_DeStk) "
         "VALUES (?, ?, ?, ?, ?)",
         {{" ", "Nouvelle", 1, false, false},
          {"N", "En cours", 2, false, false},
          {"P", "Préfacturée", 3, true, false},
          {"V", "Vérifiée", 4, true, false},
          {"F", "Facturée", 5, true, true},
          {"S", "Hors facturation", 6, true, false}});
    rows(d, "INSERT INTO TPAYS (TPAYS_CODE, TPAYS_LIBELLE, TPAYS_Zone) VALUES (?, ?, ?)", {{"F", "France", "EU"}});
    rows(d, "INSERT INTO TCAT (TCAT_CODE, TCAT_Libelle) VALUES (?, ?)", {{"TRA", "Transporteurs"}});
    rows(d, "INSERT INTO TFIA (TFIA_Code, TFIA_libelle) VALUES (?, ?)", {{"A", "Bon payeur"}});
    rows(d, "INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES (?, ?, ?, ?, ?)",
         {{"30N", "30 jours net", 30, false, 0}, {"CPT", "Comptant", 0, false, 0}});
    rows(d, "INSERT INTO TCAL (TCAL_CODE, TCAL_NOM, TCAL_TEL, TCAL_MAIL) VALUES (?, ?, ?, ?)",
         {{"JD", "Jean Dupuis", "02 99 00 00 01", "j.dupuis@example.org"}});
    rows(d, "INSERT INTO TTYP (TTYP_Code, TTYP_LIBELLE, TTYP_PERIOD) VALUES (?, ?, ?)", {{"CAR", "Carrosserie", 0}});
    d.execute("INSERT INTO TPAR (TPAR_Ver, TPAR_TITRESOC, TPAR_ADR1, TPAR_CODP, TPAR_VILLE, TPAR_DatEchQual, "
              "TPAR_AFFuser1, TPAR_AFFuser2, TPAR_CLIUSER1, TPAR_CLIUSER2, TPAR_CODTVA, TPAR_IMPUTCLI, "
              "TPAR_IMPUTDEFMO, TPAR_NumMinAffSTD, TPAR_LIBDEV1, TPAR_COEFFDEV, TPAR_SeuilFraisFac, TPAR_MtFraisFac) "
              "VALUES (?, ?, ?, ?, ?, ?, '', '', '', '', '1', '707000', '706000', 5000, 'EUR', 0, 10000, 8.5)",
              {core::versionProgramme(), "Carrosserie Volskar", "12 rue des Forges", "35000", "Rennes",
               QDate(QDate::currentDate().year() + 1, 6, 30)});
    // The counters of the documents' year and of the run's (they differ in January and February).
    QList<int> years{jourDuMois(1).year()};
    if (!years.contains(QDate::currentDate().year()))
        years.append(QDate::currentDate().year());
    for (int year : years)
        d.execute("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffFAB, TSEQ_NumCourAffSTD) "
                  "VALUES (?, ?, 1, 5000)",
                  {QString::number(year), QString(QChar(u'A' + (year - 2024 + 26 * 4) % 26))});
    core::Creer_Administrateur(d, kProfil, *core::Code_Mdp(kMotDePasse));
}

// The workshop: its sections with their hourly cost and the calendar of its week.
void planning(db::Database &d)
{
    rows(d, "INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient, TSEC_CoutHVente) VALUES (?, ?, ?, ?)",
         {{"TOL", "Tôlerie", 48.0, 65.0}, {"MON", "Montage", 45.0, 60.0}, {"PEI", "Peinture", 52.0, 70.0}});
    // The standard routing of a cold unit's fitting, for any job.
    rows(d,
         "INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_NumOpe, TGAM_CodSec, TGAM_Libope, TGAM_TmpPrep, "
         "TGAM_TmpPie) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {{"POSE-FROID", 1, 1, "MON", "Pose du groupe froid", 2.0, 4.0},
          {"POSE-FROID", 2, 2, "TOL", "Habillage du groupe", 1.0, 2.0}});
    d.execute("INSERT INTO TPAR (TPAR_TxActiv_DIM, TPAR_TxActiv_LUN, TPAR_TxActiv_MAR, TPAR_TxActiv_MER, "
              "TPAR_TxActiv_JEU, TPAR_TxActiv_VEN, TPAR_TxActiv_SAM) VALUES (0, 1, 1, 1, 1, 1, 0)");
}

// The stock's parameters: three decimals, no batches, no locations.
void stock(db::Database &d)
{
    d.execute("INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (3, ?, ?)", {false, false});
}

// Purchasing: its parameters, VAT codes, the delivery address of the orders, the cold-unit
// supplier and the yearly order counters.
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
    QList<int> years{jourDuMois(1).year()};
    if (!years.contains(QDate::currentDate().year()))
        years.append(QDate::currentDate().year());
    for (int year : years)
        d.execute("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourCmde) VALUES (?, ?, 1)",
                  {QString::number(year), QString(QChar(u'A' + (year - 2024 + 26 * 4) % 26))});
}

void copyFiles(const QString &from, const QStringList &filters, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &f : QDir(from).entryInfoList(filters, QDir::Files))
        QFile::copy(f.absoluteFilePath(), to + f.fileName());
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
    if (!QDir().mkpath(data()) || !QDir().mkpath(work())) {
        ADD_FAILURE() << "cannot make " << m_root.toStdString();
        return;
    }
    try {
        auto routing = db::Database::create(m_root, "DBPATH.db");
        schema::createMissingTables(*routing, schema::Base::Path);
        for (const Module &m : kModules) {
            const QString folder = isPg() ? testsupport::pgFolder() : data();
            const QString file = isPg() ? testsupport::uniqueSchemaName("chaine") : QString::fromLatin1(m.file);
            if (isPg())
                m_schemas.append(file);
            auto d = db::Database::create(folder, file);
            db::Transaction t(*d);
            schema::createMissingTables(*d, m.base);
            if (m.base == schema::Base::Appli)
                programme(*d);
            if (m.base == schema::Base::Planning)
                planning(*d);
            if (m.base == schema::Base::Stock)
                stock(*d);
            if (m.base == schema::Base::Achats)
                achats(*d);
            t.commit();
            routing->execute("INSERT INTO TPATH (TPATH_Code, TPATH_NOMMDB, TPATH_path, TPATH_PROD) "
                             "VALUES (?, ?, ?, ?)",
                             {m.code, file, folder, QString::fromLatin1(m.product)});
        }
        // The translation and document bases lie with the local files.
        auto trad = db::Database::create(data(), "BDTRAD.db");
        schema::createMissingTables(*trad, schema::Base::Trad);
        auto gressal = db::Database::create(data(), "GRESSAL.db");
        schema::createMissingTables(*gressal, schema::Base::Gressal);
        auto evolution = db::Database::create(m_root, "EvolutionV95.db");
        schema::createMissingTables(*evolution, schema::Base::Evolution);
        evolution->execute("INSERT INTO TNUMAPPLI (NUMAPPLI, MODULE) VALUES (2, 'VOLSKAR')");
    } catch (const db::DbError &e) {
        ADD_FAILURE() << "family: " << e.description().toStdString();
        return;
    }
    const QString templates = QStringLiteral(VOLSKAR_TEMPLATES_DIR);
    copyFiles(templates + "/reports", {"*.rpt.xml"}, m_root + "templates/reports/");
    // The Word templates go with the program's files: beside its database when that is a file,
    // in the family folder when it is on the server.
    copyFiles(templates + "/word", {"*.dotx"}, isPg() ? m_root : data());
    QFile ini(m_root + "MAVRILEK.ini");
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot write MAVRILEK.ini";
        return;
    }
    ini.write("MIRE=ON\nSITE=\nCALENDRIER=0\n");
    m_made = true;
}

ChainFamily::~ChainFamily()
{
    for (const QString &s : m_schemas)
        testsupport::dropSchema(s);
}

std::unique_ptr<db::Database> ChainFamily::module(int code) const
{
    for (int i = 0; i < int(std::size(kModules)); ++i)
        if (kModules[i].code == code)
            return isPg() ? db::Database::open(testsupport::pgFolder(), m_schemas.at(i))
                          : db::Database::open(data(), QString::fromLatin1(kModules[i].file));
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
