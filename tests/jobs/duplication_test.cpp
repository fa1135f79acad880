// The duplication of a job on both engines: the copies' numbers and fields, their material and
// labour lines, the files, the refusals and failures that leave nothing behind, a counter held
// by another workstation, and eight workstations duplicating and saving jobs at once.
#include "savefixture.h"

#include "core/context.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "jobs/documents.h"
#include "jobs/duplication.h"
#include "schema/catalogue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace {

using jobs::DemandeDuplication;
using jobs::Duplication;

const QDate Jour(2026, 6, 15);

TEST(NombreDuplications, TexteLu)
{
    const struct {
        const char *texte;
        std::optional<int> nombre;
    } cas[] = {{"3", 3},
               {" 12 ", 12},
               {"0", 0},
               {"-2", -2},
               {"2.5", 2},
               {"3.5", 4},
               {"", std::nullopt},
               {"  ", std::nullopt},
               {"abc", std::nullopt},
               {"40000", std::nullopt}};
    for (const auto &c : cas)
        EXPECT_EQ(jobs::nombreDuplications(c.texte), c.nombre) << c.texte;
}

TEST(NomsDesCopies, DocumentsEtClasseurs)
{
    EXPECT_EQ(jobs::nomCopieDocument("K0012_Offre.doc", "K0012", "K0041"), "K0041_Offre.doc");
    EXPECT_EQ(jobs::nomCopieDocument("k0012_Plan_2.DOCX", "K0012", "K0041"), "K0041_Plan_2.DOCX");
    EXPECT_EQ(jobs::nomCopieClasseur("CHIFFRAGE_K0012.xls", "K0012", "K0041"), "CHIFFRAGE_K0041.xls");
    EXPECT_EQ(jobs::nomCopieClasseur("DEVIS_k0012.XLSX", "K0012", "K0042"), "DEVIS_K0042.XLSX");
    EXPECT_EQ(jobs::nomCopieClasseur("K0012.xls", "K0012", "K0042"), "K0042.xls");
}

TEST(FichiersDeLAffaire, SelonLeurNom)
{
    testsupport::TempDir d;
    for (const char *nom :
         {"K0012_Offre.doc", "k0012_plan.DOCX", "K0012_Note.txt", "K00123_Autre.doc", "XK0012_Offre.doc",
          "K0012Offre.doc", "CHIFFRAGE_K0012.xls", "DEVIS_K0012.XLSX", "DEVIS_K0012_2.xls",
          "DEVIS_K0012_.xls", "DEVIS_K0012.xlsm", "DEVIS_K00123.xls"}) {
        QFile f(d.file(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(jobs::Documents_Affaire(d.path(), "K0012"),
              (QStringList{"K0012_Offre.doc", "k0012_plan.DOCX"}));
    EXPECT_EQ(jobs::classeursAffaire(d.path(), "K0012"),
              (QStringList{"CHIFFRAGE_K0012.xls", "DEVIS_K0012.XLSX"}));
    EXPECT_TRUE(jobs::Documents_Affaire(d.path(), "").isEmpty());
    EXPECT_TRUE(jobs::Documents_Affaire(d.file("absent/"), "K0012").isEmpty());
}

class DupliTest : public SaveTest
{
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        if (IsSkipped())
            return;
        loc = db::Database::create(tmp.path(), "BDLOC.db");
        loc->setDurable(false);
        schema::createMissingTables(*loc, schema::Base::Loc);
        QDir(tmp.path()).mkpath("docs");
        QDir(tmp.path()).mkpath("modeles");
        QDir(tmp.path()).mkpath("appli");
    }
    void TearDown() override
    {
        loc.reset();
        SaveTest::TearDown();
    }

    // The source job K0012, invoiced, with its free fields, two material lines issued and
    // ordered, two labour lines, and a job A0001 whose lines must stay out of the copies.
    void source()
    {
        QStringList cols{"TAFF_Numaff",     "TAFF_Etat",    "TAFF_DatCrea", "TAFF_DatMaj",
                         "TAFF_DATEARRETE", "TAFF_LieuN",   "TAFF_LieuR",   "TAFF_LibOpe",
                         "TAFF_QTE",        "TAFF_MONTANT", "TAFF_CodCli"};
        QVariantList v{"K0012",
                       "F",
                       QDate(2025, 3, 1),
                       QDate(2025, 9, 1),
                       QDate(2025, 8, 31),
                       QVariant(),
                       "Atelier",
                       "Caisse frigorifique",
                       2,
                       12500.5,
                       "CLI01"};
        for (int n = 1; n <= 22; ++n) {
            cols << QString("TAFF_USER%1").arg(n);
            v << QString("libre %1").arg(n);
        }
        for (int n = 1; n <= 10; ++n) {
            cols << QString("TAFF_USERX%1").arg(n);
            v << (n % 2 == 1);
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << "?";
        appli().execute("INSERT INTO TAFF (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")", v);
        appli().execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat) VALUES ('A0001', 'S')");
        const QString nom = "INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_CodArt, TNOM_TypArt, TNOM_Qte, "
                            "TNOM_Destocke, TNOM_MultR, TNOM_MultS, TNOM_Commande, TNOM_PrixAch) VALUES "
                            "(?, ?, ?, 'S', ?, ?, ?, ?, ?, ?)";
        appli().execute(nom, {"K0012", 1, "TOLE", 4.5, "S", 2, 3, true, 12.25});
        appli().execute(nom, {"K0012", 2, "VIS", 100, "R", 1, 0, false, 0.1});
        appli().execute(nom, {"A0001", 1, "AUTRE", 1, " ", 0, 0, false, 1});
        const QString gam = "INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_LIBELLE, TGAM_QteH, "
                            "TGAM_Prix, TGAM_Ordre) VALUES (?, ?, ?, ?, ?, ?)";
        appli().execute(gam, {"K0012", "SOUD", "Soudure", 6.5, 0, 1});
        appli().execute(gam, {"K0012", "PEIN", "Peinture", 0, 450, 2});
        appli().execute(gam, {"A0001", "SOUD", "Autre", 1, 0, 1});
    }
    void fichier(const QString &dossier, const QString &nom, const QByteArray &contenu = "source")
    {
        QFile f(tmp.path() + dossier + "/" + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    QByteArray contenu(const QString &dossier, const QString &nom)
    {
        QFile f(tmp.path() + dossier + "/" + nom);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
    }
    DemandeDuplication demande(int nombre, jobs::OptionsDuplication options = {})
    {
        DemandeDuplication d;
        d.source = "K0012";
        d.nombre = nombre;
        d.options = options;
        d.jour = Jour;
        d.dossierDocuments = tmp.path() + "appli/";
        d.dossiersClasseurs = {tmp.path() + "modeles/", tmp.path() + "appli/"};
        return d;
    }
    Duplication dupliquer(const DemandeDuplication &d)
    {
        return jobs::Dupliquer_Affaire(appli(), *loc, d, [](jobs::EtapeVerrou, const core::ErrInfo &) {
            ADD_FAILURE() << "no lock expected";
            return false;
        });
    }
    QVariant compteur()
    {
        return autreAppli()->scalar("SELECT TSEQ_NumCourAffFAB FROM TSEQ WHERE TSEQ_Annee = '2026'");
    }
    QStringList numeros()
    {
        QStringList r;
        auto autre = autreAppli();
        auto rs = autre->openRecordset("SELECT TAFF_Numaff FROM TAFF ORDER BY TAFF_Numaff", {},
                                       db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            r << rs->text("TAFF_Numaff");
        return r;
    }
    int lignes(const QString &table, const QString &col, const QString &numAff)
    {
        return autreAppli()
            ->scalar(QString("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, col), {numAff})
            .toInt();
    }
    QStringList fichiers(const QString &dossier)
    {
        return QDir(tmp.path() + dossier).entryList(QDir::Files, QDir::Name);
    }

    std::unique_ptr<db::Database> loc;
};

TEST_P(DupliTest, CopiesNumeroteesEtRemisesANeuf)
{
    source();
    sequence(2026, "K", 41);
    const Duplication d = dupliquer(demande(3));
    EXPECT_FALSE(d.annulee);
    EXPECT_EQ(d.numeros, (QStringList{"K0041", "K0042", "K0043"}));
    EXPECT_EQ(compteur().toInt(), 44);
    EXPECT_EQ(numeros(), (QStringList{"A0001", "K0012", "K0041", "K0042", "K0043"}));

    auto autre = autreAppli();
    for (const QString &n : d.numeros) {
        SCOPED_TRACE(n.toStdString());
        auto rs =
            autre->openRecordset("SELECT * FROM TAFF WHERE TAFF_Numaff = ?", {n}, db::OpenMode::ReadOnly);
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->text("TAFF_Etat"), " ");
        EXPECT_EQ(rs->toDate("TAFF_DatCrea"), Jour);
        EXPECT_TRUE(rs->isNull("TAFF_DatMaj"));
        EXPECT_TRUE(rs->isNull("TAFF_DATEARRETE"));
        EXPECT_FALSE(rs->isNull("TAFF_LieuN"));
        EXPECT_EQ(rs->text("TAFF_LieuN"), "");
        EXPECT_EQ(rs->text("TAFF_LieuR"), "Atelier");
        EXPECT_EQ(rs->text("TAFF_LibOpe"), "Caisse frigorifique");
        EXPECT_EQ(rs->toInt("TAFF_QTE"), 2);
        EXPECT_DOUBLE_EQ(rs->toDouble("TAFF_MONTANT"), 12500.5);
        EXPECT_EQ(rs->text("TAFF_USER22"), "libre 22");
        EXPECT_TRUE(rs->toBool("TAFF_USERX1"));
        EXPECT_FALSE(rs->toBool("TAFF_USERX2"));

        // The lines: the source's, renumbered, not issued, not reserved, not ordered.
        auto nom = autre->openRecordset("SELECT * FROM TNOM WHERE TNOM_NumAff = ? ORDER BY TNOM_NUMORD", {n},
                                        db::OpenMode::ReadOnly);
        QStringList vues;
        for (; !nom->eof(); nom->moveNext()) {
            vues << nom->text("TNOM_CodArt") + " " + QString::number(nom->toDouble("TNOM_Qte")) + " [" +
                        nom->text("TNOM_Destocke") + "] " + QString::number(nom->toInt("TNOM_MultR")) +
                        QString::number(nom->toInt("TNOM_MultS")) +
                        (nom->toBool("TNOM_Commande") ? "C" : "-") + " " +
                        QString::number(nom->toDouble("TNOM_PrixAch"));
        }
        EXPECT_EQ(vues, (QStringList{"TOLE 4.5 [ ] 00- 12.25", "VIS 100 [ ] 00- 0.1"}));
        auto gam = autre->openRecordset("SELECT * FROM TAFFGAM WHERE TGAM_NUMAFF = ? ORDER BY TGAM_Ordre",
                                        {n}, db::OpenMode::ReadOnly);
        vues.clear();
        for (; !gam->eof(); gam->moveNext())
            vues << gam->text("TGAM_CodSec") + " " + gam->text("TGAM_LIBELLE") + " " +
                        QString::number(gam->toDouble("TGAM_QteH")) + " " +
                        QString::number(gam->toDouble("TGAM_Prix"));
        EXPECT_EQ(vues, (QStringList{"SOUD Soudure 6.5 0", "PEIN Peinture 0 450"}));
    }
    // The source and the other job keep their own; every line has its own row identity.
    EXPECT_EQ(lignes("TNOM", "TNOM_NumAff", "K0012"), 2);
    EXPECT_EQ(lignes("TNOM", "TNOM_NumAff", "A0001"), 1);
    EXPECT_EQ(autre
                  ->scalar("SELECT TNOM_Destocke FROM TNOM WHERE TNOM_CodArt = 'TOLE' AND TNOM_NumAff = "
                           "'K0012'")
                  .toString(),
              "S");
    EXPECT_EQ(autre->scalar("SELECT COUNT(DISTINCT TNOM_Id) FROM TNOM").toInt(), 9);
    EXPECT_EQ(autre->scalar("SELECT COUNT(DISTINCT TGAM_Id) FROM TAFFGAM").toInt(), 9);
    // The work tables keep the last copy's rows.
    EXPECT_EQ(loc->scalar("SELECT COUNT(*) FROM AFFWRK").toInt(), 3);
    EXPECT_EQ(loc->scalar("SELECT COUNT(*) FROM NOMWRK WHERE TNOM_NumAff = 'K0043'").toInt(), 2);
    EXPECT_EQ(loc->scalar("SELECT COUNT(*) FROM GAMWRK").toInt(), 2);
    EXPECT_EQ(autre->scalar("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'K0012'").toString(), "F");
}

TEST_P(DupliTest, CeQueLesCasesDemandent)
{
    const struct {
        const char *cas;
        bool champsLibres, matieres, mainOeuvre;
        int nom, gam;
    } cas[] = {
        {"tout", true, true, true, 2, 2},           {"sans champs libres", false, true, true, 2, 2},
        {"sans matières", true, false, true, 0, 2}, {"sans main d'oeuvre", true, true, false, 2, 0},
        {"rien", false, false, false, 0, 0},
    };
    source();
    sequence(2026, "K", 100);
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        jobs::OptionsDuplication o;
        o.champsLibres = c.champsLibres;
        o.matieres = c.matieres;
        o.mainOeuvre = c.mainOeuvre;
        const Duplication d = dupliquer(demande(1, o));
        ASSERT_EQ(d.numeros.size(), 1);
        const QString n = d.numeros.first();
        auto rs =
            appli().openRecordset("SELECT * FROM TAFF WHERE TAFF_Numaff = ?", {n}, db::OpenMode::ReadOnly);
        ASSERT_FALSE(rs->eof());
        for (int k = 1; k <= 22; ++k)
            EXPECT_EQ(rs->text(QString("TAFF_USER%1").arg(k)),
                      c.champsLibres ? QString("libre %1").arg(k) : "")
                << k;
        EXPECT_FALSE(rs->isNull("TAFF_USER5"));
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(rs->toBool(QString("TAFF_USERX%1").arg(k)), c.champsLibres && k % 2 == 1) << k;
        EXPECT_EQ(lignes("TNOM", "TNOM_NumAff", n), c.nom);
        EXPECT_EQ(lignes("TAFFGAM", "TGAM_NUMAFF", n), c.gam);
    }
    EXPECT_EQ(compteur().toInt(), 105);
}

TEST_P(DupliTest, FichiersCopiesApresLesCopies)
{
    source();
    sequence(2026, "K", 41);
    fichier("appli", "K0012_Offre.doc", "offre");
    fichier("appli", "K0012_Plan.docx", "plan");
    fichier("appli", "CHIFFRAGE_K0012.xls", "chiffrage");
    fichier("appli", "CHIFFRAGE_K0012_2.xls", "unité 2");
    fichier("modeles", "DEVIS_K0012.xls", "devis");
    fichier("modeles", "DEVIS.xltx", "modèle");
    // A copy's name already taken is replaced.
    fichier("appli", "K0042_Offre.doc", "ancien");
    const Duplication d = dupliquer(demande(2));
    EXPECT_TRUE(d.echecsFichiers.isEmpty()) << d.echecsFichiers.join("\n").toStdString();
    EXPECT_EQ(fichiers("appli"),
              (QStringList{"CHIFFRAGE_K0012.xls", "CHIFFRAGE_K0012_2.xls", "CHIFFRAGE_K0041.xls",
                           "CHIFFRAGE_K0042.xls", "K0012_Offre.doc", "K0012_Plan.docx", "K0041_Offre.doc",
                           "K0041_Plan.docx", "K0042_Offre.doc", "K0042_Plan.docx"}));
    EXPECT_EQ(fichiers("modeles"),
              (QStringList{"DEVIS.xltx", "DEVIS_K0012.xls", "DEVIS_K0041.xls", "DEVIS_K0042.xls"}));
    EXPECT_EQ(contenu("appli", "K0042_Offre.doc"), "offre");
    EXPECT_EQ(contenu("modeles", "DEVIS_K0041.xls"), "devis");
    EXPECT_EQ(d.fichiers.size(), 8);

    // Neither kind asked: nothing copied.
    jobs::OptionsDuplication sans;
    sans.documents = false;
    sans.classeurs = false;
    const Duplication e = dupliquer(demande(1, sans));
    EXPECT_EQ(e.numeros, QStringList{"K0043"});
    EXPECT_TRUE(e.fichiers.isEmpty());
    EXPECT_EQ(fichiers("appli").filter("K0043").size(), 0);
    EXPECT_EQ(fichiers("modeles").filter("K0043").size(), 0);
}

// A copy's name made from a counter letter that is a separator would leave the folder: refused.
TEST_P(DupliTest, UnNomQuiSortDuDossierEstRefuse)
{
    source();
    sequence(2026, "/", 41);
    fichier("appli", "K0012_Offre.doc");
    const Duplication d = dupliquer(demande(1));
    EXPECT_EQ(d.numeros, QStringList{"/0041"});
    ASSERT_EQ(d.echecsFichiers.size(), 1);
    EXPECT_TRUE(d.echecsFichiers.first().endsWith(" : Nom de fichier incorrect"));
    EXPECT_TRUE(d.fichiers.isEmpty());
    EXPECT_EQ(fichiers("appli"), QStringList{"K0012_Offre.doc"});
    EXPECT_FALSE(QFile::exists(tmp.path() + "appli/0041_Offre.doc"));
}

TEST_P(DupliTest, MoinsDeUnFaitUneCopieComplete)
{
    source();
    sequence(2026, "K", 41);
    fichier("appli", "K0012_Offre.doc");
    fichier("modeles", "DEVIS_K0012.xls");
    int attendu = 41;
    for (int nombre : {0, -3}) {
        SCOPED_TRACE(nombre);
        const QString n = jobs::Numero_Affaire("K", attendu++);
        const Duplication d = dupliquer(demande(nombre));
        EXPECT_EQ(d.numeros, QStringList{n});
        EXPECT_EQ(lignes("TNOM", "TNOM_NumAff", n), 2);
        EXPECT_EQ(lignes("TAFFGAM", "TGAM_NUMAFF", n), 2);
        EXPECT_TRUE(QFile::exists(tmp.path() + "appli/" + n + "_Offre.doc"));
        EXPECT_TRUE(QFile::exists(tmp.path() + "modeles/DEVIS_" + n + ".xls"));
    }
    EXPECT_EQ(compteur().toInt(), 43);
}

// A refusal or a failure at any step writes nothing: no job, no line, the counter as it was,
// and no file copied.
TEST_P(DupliTest, RefusEtPannesNeLaissentRien)
{
    const struct {
        const char *cas;
        QVariant compteur; // Null: no row for the year
        const char *refusInsertion;
        const char *source;
        int nombre;
        const char *message;
    } cas[] = {
        {"année sans compteur", QVariant(), nullptr, "K0012", 2,
         "N° de séquence non défini pour l'année 2026"},
        {"fin de tranche", 9998, nullptr, "K0012", 3, "Numérotation impossible (dépassement de tranche)"},
        {"source absente", 41, nullptr, "Z9999", 2, "L'affaire Z9999 n'existe pas"},
        {"panne à la main d'oeuvre", 41, "TAFFGAM", "K0012", 2, "panne injectée"},
        {"panne aux matières", 41, "TNOM", "K0012", 2, "panne injectée"},
    };
    source();
    fichier("appli", "K0012_Offre.doc");
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        appli().execute("DELETE FROM TSEQ");
        if (!c.compteur.isNull())
            sequence(2026, "K", c.compteur);
        if (c.refusInsertion)
            refuserInsertion(c.refusInsertion);
        DemandeDuplication d = demande(c.nombre);
        d.source = c.source;
        try {
            dupliquer(d);
            ADD_FAILURE() << "the duplication went through";
        } catch (const std::exception &e) {
            EXPECT_TRUE(core::errorInfo(e).description.contains(QString::fromUtf8(c.message)))
                << core::errorInfo(e).description.toStdString();
        }
        EXPECT_EQ(appli().transactionDepth(), 0);
        EXPECT_EQ(numeros(), (QStringList{"A0001", "K0012"}));
        EXPECT_EQ(autreAppli()->scalar("SELECT COUNT(*) FROM TNOM").toInt(), 3);
        EXPECT_EQ(autreAppli()->scalar("SELECT COUNT(*) FROM TAFFGAM").toInt(), 3);
        const QVariant apres = compteur();
        EXPECT_EQ(apres.isNull(), c.compteur.isNull());
        EXPECT_EQ(apres.toInt(), c.compteur.toInt());
        EXPECT_EQ(fichiers("appli"), QStringList{"K0012_Offre.doc"});
        if (c.refusInsertion)
            appli().execute(isPg() ? QString("DROP TRIGGER vsk_refus_insertion ON %1").arg(c.refusInsertion)
                                   : QString("DROP TRIGGER vsk_refus_insertion"));
    }
}

// Another workstation holds the counter: the user is asked, the transaction rolled back; Retry
// goes on once the counter is free, Cancel leaves nothing.
TEST_P(DupliTest, CompteurTenuParUnAutrePoste)
{
    source();
    sequence(2026, "K", 41);
    appli().setLockTimeout(300);
    for (const bool repeter : {false, true}) {
        SCOPED_TRACE(repeter);
        auto autre = autreAppli();
        autre->setLockTimeout(300);
        autre->beginTrans();
        autre->incrementCounter("TSEQ", "TSEQ_NumCourAffFAB", "TSEQ_Annee = ?", {"2026"});
        int questions = 0;
        const Duplication d = jobs::Dupliquer_Affaire(
            appli(), *loc, demande(2), [&](jobs::EtapeVerrou etape, const core::ErrInfo &e) {
                EXPECT_EQ(int(etape), int(jobs::EtapeVerrou::Numero));
                EXPECT_EQ(e.number, db::ErrLocked);
                EXPECT_EQ(appli().transactionDepth(), 0);
                ++questions;
                autre->rollback();
                return repeter;
            });
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(d.annulee, !repeter);
        EXPECT_EQ(d.numeros, repeter ? (QStringList{"K0041", "K0042"}) : QStringList());
    }
    EXPECT_EQ(numeros(), (QStringList{"A0001", "K0012", "K0041", "K0042"}));
    EXPECT_EQ(compteur().toInt(), 43);
}

// Eight workstations, each duplicating the job three times and saving a new job, over and over
// at once: every number is given once, and each duplication's numbers follow one another.
TEST_P(DupliTest, HuitPostesEnMemeTemps)
{
    constexpr int Postes = 8, Tours = 5, Copies = 3;
    source();
    sequence(2026, "K", 41);
    fichier("appli", "K0012_Offre.doc", "offre");
    core::ctx().Db_Appli.reset(); // SQLite: no connection of ours in the way
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < Postes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(JOBS_DUPLI_WORKER));
        p->setArguments({dossier, fichierAppli, QString::number(Tours), QString::number(Copies), "2026",
                         tmp.path() + "appli/"});
        p->start();
        postes.push_back(std::move(p));
    }
    QList<QStringList> duplications;
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(240000)) << "worker did not finish";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QString &l : QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            duplications << l.split(' ');
    }
    ASSERT_EQ(duplications.size(), Postes * Tours);
    for (const QStringList &d : std::as_const(duplications)) {
        ASSERT_EQ(d.size(), Copies);
        for (int k = 1; k < Copies; ++k)
            EXPECT_EQ(d.at(k).mid(1).toInt(), d.at(0).mid(1).toInt() + k) << d.join(' ').toStdString();
        for (const QString &n : d) {
            EXPECT_EQ(lignes("TNOM", "TNOM_NumAff", n), 2) << n.toStdString();
            EXPECT_EQ(lignes("TAFFGAM", "TGAM_NUMAFF", n), 2) << n.toStdString();
            EXPECT_EQ(contenu("appli", n + "_Offre.doc"), "offre") << n.toStdString();
        }
    }
    // The copies keep the source's free fields; the jobs saved meanwhile have none.
    EXPECT_EQ(lignes("TAFF", "TAFF_USER1", "libre 1"), 1 + Postes * Tours * Copies);
    const int total = Postes * Tours * (Copies + 1);
    QStringList attendus{"A0001", "K0012"};
    for (int i = 0; i < total; ++i)
        attendus << jobs::Numero_Affaire("K", 41 + i);
    EXPECT_EQ(numeros(), attendus);
    EXPECT_EQ(compteur().toInt(), 41 + total);
}

INSTANTIER_MOTEURS(DupliTest);

} // namespace
