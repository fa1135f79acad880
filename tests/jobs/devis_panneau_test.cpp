// The quote panel offscreen on a demo family, laid over a stand-in job window that carries the
// controls of the job window by their names: its refusals and their order, the list, the import
// of a quote (header, text, buffer, options), the options panel, and the save's steps.
#include "devisfixture.h"
#include "familyfixture.h"
#include "fenetrefaff.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/rights.h"
#include "core/routing.h"
#include "core/settings.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "jobs/devispanneau.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using core::ctx;
using jobs::FRM_DEVIS;

namespace {

// What the panel needs of the job window, under the names of its controls.
class FenetreAffaire : public QWidget
{
public:
    FenetreAffaire()
    {
        for (const char *n : {"SST_Onglet", "SST_DetailOpe"}) {
            auto *t = new QTabWidget(this);
            t->setObjectName(n);
            t->addTab(new QWidget, "0");
            t->addTab(new QWidget, "1");
            t->setCurrentIndex(1);
        }
        for (const char *n :
             {"CTX_TAFF_CodCli", "CTX_AFF_Numaff", "CTX_AFF_NUMDEV", "CTX_AFF_MONTANT", "CTX_AFF_LibOpe",
              "CTX_AFF_TmpsPrev", "CTX_AFF_TYPTRAV", "CTX_AFF_CAL", "CTX_AFF_CM", "CTX_AFF_STYPTRAV",
              "CTX_AFF_Immatr", "CTX_AFF_ComplIdent", "CTX_AFF_NatVeh", "CTX_TAFF_CONTACT", "CTX_TOTMAG",
              "CTX_TOTFOU", "CTX_TOTMO", "DBG_Liste"}) {
            auto *e = new QLineEdit(this);
            e->setObjectName(n);
        }
        // The descriptions hold several lines as they are written (the window chooses their widget).
        for (const char *n : {"CTX_AFF_DetailOpe", "CTX_AFF_DetailOpeComm"}) {
            auto *e = new QWidget(this);
            e->setObjectName(n);
            e->setProperty("text", QString());
        }
        for (int i = 0; i < 22; ++i) {
            auto *e = new QLineEdit(this);
            e->setObjectName("CTX_TAFF_USER");
            e->setProperty("Index", i);
        }
        setProperty("Mode_Ajout", false);
        setProperty("Devis_Importe", false);
        resize(900, 700);
    }
    QString texte(const char *n) const
    {
        QObject *o = findChild<QObject *>(n);
        return o->property(o->metaObject()->indexOfProperty("plainText") >= 0 ? "plainText" : "text")
            .toString();
    }
    void ecrire(const char *n, const QString &v)
    {
        QObject *o = findChild<QObject *>(n);
        o->setProperty(o->metaObject()->indexOfProperty("plainText") >= 0 ? "plainText" : "text", v);
    }
    int onglet(const char *n) const { return findChild<QTabWidget *>(n)->currentIndex(); }
    QString libre(int index) const
    {
        for (QLineEdit *e : findChildren<QLineEdit *>("CTX_TAFF_USER"))
            if (e->property("Index").toInt() == index)
                return e->text();
        return {};
    }
};

struct Panneau {
    Family fam;
    std::unique_ptr<FenetreAffaire> w;
    FRM_DEVIS *p = nullptr;

    explicit Panneau(const std::function<void(Family &)> &avant = {})
    {
        if (avant)
            avant(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        ctx().Profil_Courant = "*";
        forms::testing::reset();
        w = std::make_unique<FenetreAffaire>();
        w->show();
        p = FRM_DEVIS::of(w.get());
    }
    ~Panneau()
    {
        w.reset();
        forms::testing::reset();
        ctx().closeAllDatabases();
    }
    QStringList messages()
    {
        const QStringList m = forms::testing::shownMessages();
        forms::testing::reset();
        return m;
    }
    QVariant scalar(db::Database &d, const QString &sql, const QVariantList &params = {})
    {
        return d.scalar(sql, params);
    }
    // The list opened for the demo customer and the quote of that row chosen with Enter.
    void importer(int ligne)
    {
        w->ecrire("CTX_TAFF_CodCli", "CARRO01");
        p->Cmd_Devis_Click();
        ASSERT_TRUE(p->isVisible());
        p->DBG_DEVIS->setActiveCell(ligne, 1);
        int key = Qt::Key_Return;
        p->DBG_DEVIS_KeyDown(&key);
    }
};

} // namespace

TEST(PanneauDevis, RefusalsComeInTheirOrderAndNothingIsShown)
{
    Panneau t;
    // On the job list the button only goes to the list.
    t.w->findChild<QTabWidget *>("SST_Onglet")->setCurrentIndex(0);
    t.w->ecrire("CTX_TAFF_CodCli", "   ");
    t.p->Cmd_Devis_Click();
    EXPECT_TRUE(t.messages().isEmpty());
    EXPECT_FALSE(t.p->isVisible());

    t.w->findChild<QTabWidget *>("SST_Onglet")->setCurrentIndex(1);
    t.p->Cmd_Devis_Click();
    EXPECT_EQ(t.messages(), QStringList{"Vous devez d'abord saisir le code client !"});

    // A saved job whose quote lines were issued from stock; not tested without a quote key.
    ctx().Db_Appli->execute(
        "INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_Destocke) VALUES ('A0900', 'X', 'S')");
    t.w->ecrire("CTX_TAFF_CodCli", "CARRO01");
    t.w->ecrire("CTX_AFF_Numaff", "A0900");
    t.w->ecrire("CTX_AFF_NUMDEV", "0100001_01");
    t.p->Cmd_Devis_Click();
    EXPECT_EQ(t.messages(), QStringList{"Des déstockages ont déjà été effectués."});
    EXPECT_FALSE(t.p->isVisible());
    t.w->setProperty("Mode_Ajout", true);
    t.p->Cmd_Devis_Click();
    EXPECT_TRUE(t.p->isVisible());
    t.p->Cmd_Fermer_Devis_Click();

    t.w->ecrire("CTX_TAFF_CodCli", "TRANS02");
    t.p->Cmd_Devis_Click();
    EXPECT_EQ(t.messages(), QStringList{"Aucun devis répertorié pour ce client !"});
    EXPECT_FALSE(t.p->isVisible());
}

TEST(PanneauDevis, TheListNewestFirstTheChoicesAndTheDescriptionTab)
{
    Panneau t;
    t.w->ecrire("CTX_TAFF_CodCli", "CARRO01");
    t.p->BXK_Import_Tab_Word->setChecked(false);
    t.p->BXK_Import_DecomposerF->setChecked(true);
    t.p->OPT_ChoixTypeDescr(1)->setChecked(true);
    t.p->Cmd_Devis_Click();
    ASSERT_TRUE(t.p->isVisible());
    ASSERT_EQ(t.p->DBG_DEVIS->maxRows(), 3);
    QStringList rows;
    for (int r = 1; r <= 3; ++r)
        rows << t.p->DBG_DEVIS->cellText(r, 1) + "/" + t.p->DBG_DEVIS->cellText(r, 3);
    EXPECT_EQ(rows, QStringList({"2/1", "1/2", "1/1"}));
    EXPECT_TRUE(t.p->BXK_Import_Tab_Word->isChecked());
    EXPECT_TRUE(t.p->BXK_Import_DecomposerF->isChecked());
    EXPECT_EQ(t.w->texte("CTX_AFF_DetailOpe"), " ");
    EXPECT_EQ(t.w->onglet("SST_DetailOpe"), 1);

    // Escape imports nothing and shows the chosen description.
    t.w->findChild<QTabWidget *>("SST_DetailOpe")->setCurrentIndex(0);
    int key = Qt::Key_Escape;
    t.p->DBG_DEVIS_KeyDown(&key);
    EXPECT_TRUE(t.w->texte("CTX_AFF_NUMDEV").isEmpty());
    EXPECT_EQ(t.w->onglet("SST_DetailOpe"), 1);
    EXPECT_FALSE(t.w->property("Devis_Importe").toBool());
}

TEST(PanneauDevis, AQuoteTakesHeaderTextBufferOptionsAndTheSaveMovesIt)
{
    Panneau t;
    t.w->setProperty("Mode_Ajout", true);
    t.w->ecrire("CTX_AFF_DetailOpe", "Note existante");
    t.w->ecrire("CTX_AFF_ComplIdent", "GARDE");
    forms::testing::queueAnswer(QMessageBox::Yes); // import the options
    QSignalSpy importe(t.p, &FRM_DEVIS::devisImporte);
    t.importer(2); // folder 1, version 2
    EXPECT_EQ(importe.count(), 1);
    EXPECT_EQ(t.w->texte("CTX_AFF_NUMDEV"), "0100001_02");
    EXPECT_EQ(t.w->texte("CTX_AFF_LibOpe"), "Caisse frigorifique sur porteur 19 t");
    EXPECT_EQ(t.w->texte("CTX_AFF_Immatr"), "AB-123-CD");
    EXPECT_EQ(t.w->texte("CTX_AFF_ComplIdent"), "VF1234567");
    EXPECT_EQ(t.w->texte("CTX_AFF_NatVeh"), "Renault");
    EXPECT_EQ(t.w->libre(0), "Groupe froid");
    EXPECT_TRUE(t.w->property("Devis_Importe").toBool());
    const QString detail = t.w->texte("CTX_AFF_DetailOpe");
    EXPECT_TRUE(detail.startsWith("Caisse frigorifique sur porteur.")) << detail.toStdString();
    EXPECT_TRUE(detail.contains("\r\n\r\nNote existante\r\nCAISSE Caisse isotherme [1]"))
        << detail.toStdString();
    EXPECT_EQ(forms::parseNumber(t.w->texte("CTX_TOTFOU")).value_or(-1), 6000);
    EXPECT_TRUE(
        t.scalar(*ctx().Db_Devis, "SELECT TDEV_DATREL FROM TDEV WHERE TDEV_NUMDOSS = 1 AND TDEV_NSEQ = 2")
            .isNull());
    EXPECT_FALSE(
        t.scalar(*ctx().Db_Devis, "SELECT TDEV_DATREL FROM TDEV WHERE TDEV_NUMDOSS = 1 AND TDEV_NSEQ = 1")
            .isNull());
    EXPECT_EQ(t.messages(), QStringList{"Importer des options du devis?"});
    ASSERT_TRUE(t.p->FRM_OptDevis->isVisible());
    ASSERT_EQ(t.p->DBG_OptDevis->maxRows(), 4);
    // Both panels hide the form under them; the options panel shows its grid and its buttons
    // at their size, within the form.
    EXPECT_TRUE(t.p->autoFillBackground());
    EXPECT_TRUE(t.p->FRM_OptDevis->autoFillBackground());
    EXPECT_TRUE(t.w->rect().contains(t.p->FRM_OptDevis->geometry()));
    EXPECT_GE(t.p->DBG_OptDevis->height(), 150);
    EXPECT_GE(t.p->DBG_OptDevis->width(), 400);
    for (QPushButton *b : {t.p->Cmd_ImportOption, t.p->Cmd_AnnulImportOption}) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_GE(b->height(), b->sizeHint().height()) << b->text().toStdString();
    }
    const int avant = t.scalar(*ctx().Db_Loc, "SELECT COUNT(*) FROM TMP_TNOM").toInt();
    EXPECT_GT(avant, 0);

    // The bought option ticked: one more buffer row, the supplies grow.
    t.p->DBG_OptDevis->setCellValue(4, 1, true);
    t.p->Cmd_ImportOption_Click();
    EXPECT_FALSE(t.p->FRM_OptDevis->isVisible());
    EXPECT_EQ(t.p->DBG_OptDevis->maxRows(), 0);
    EXPECT_EQ(t.scalar(*ctx().Db_Loc, "SELECT COUNT(*) FROM TMP_TNOM").toInt(), avant + 1);
    EXPECT_EQ(forms::parseNumber(t.w->texte("CTX_TOTFOU")).value_or(-1), 6300);

    // The save of the new job: the waiting links, then the move and the workbook.
    t.p->Maj_Lien_Doc_Devis("A0200");
    t.p->importer_données_devis("A0200");
    EXPECT_TRUE(t.messages().isEmpty());
    EXPECT_EQ(t.scalar(*ctx().Db_Appli, "SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0200'").toInt(),
              avant + 1);
    EXPECT_GT(t.scalar(*ctx().Db_Appli, "SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0200'").toInt(),
              0);
    EXPECT_EQ(t.scalar(*ctx().Db_Loc, "SELECT COUNT(*) FROM TMP_TNOM").toInt(), 0);
    EXPECT_TRUE(QFile::exists(ctx().Rep_Appli + "CALCA0200.xls"));
    auto gressal = db::Database::open(ctx().Rep_Stock, "GRESSAL.db");
    EXPECT_EQ(gressal
                  ->scalar("SELECT COUNT(*) FROM TPROJ_DETAIL WHERE PROJET = 'ZURK-AFFAIRES-SM' AND "
                           "VALCHAMP = 'A0200'")
                  .toInt(),
              1);
}

// The quote's amount and time come into the job in the program's French form, whatever the
// workstation's locale.
TEST(PanneauDevis, TheAmountAndTimeComeInFrench)
{
    const QLocale kept;
    for (const QLocale &poste : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(poste);
        Panneau t;
        forms::testing::queueAnswer(QMessageBox::No); // no options
        t.importer(2);
        EXPECT_EQ(t.w->texte("CTX_AFF_MONTANT"), "19500,00") << poste.name().toStdString();
        // 23.5 hours of the quote's tables and 1.5 of the tail lift's subcontracted operation.
        EXPECT_EQ(t.w->texte("CTX_AFF_TmpsPrev"), "25") << poste.name().toStdString();
    }
    QLocale::setDefault(kept);
}

// A line of the quote without a VAT rate takes the rate of the parameters' VAT code, found by
// its code (the demo's codes 1, 2, 3 are 20 %, 5.5 % and 10 %), not by its place in the table.
TEST(PanneauDevis, ALineWithoutARateTakesTheRateOfTheParametersCode)
{
    const struct {
        const char *code;
        double taux;
    } cases[] = {{"1", 20}, {"3", 10}, {"2", 5.5}};
    for (const auto &c : cases) {
        Panneau t;
        ctx().ParamG_CODTVA = c.code;
        t.w->setProperty("Mode_Ajout", true);
        forms::testing::queueAnswer(QMessageBox::No); // no options
        t.importer(2);
        EXPECT_EQ(t.scalar(*ctx().Db_Loc, "SELECT TNOM_TauxTVA FROM TMP_TNOM WHERE TNOM_CodArt = 'PANNEAU'")
                      .toDouble(),
                  c.taux)
            << c.code;
        // A rate the quote's line gives is kept.
        EXPECT_EQ(t.scalar(*ctx().Db_Loc, "SELECT MAX(TNOM_TauxTVA) FROM TMP_TNOM WHERE TNOM_CodArt = 'ACHAT-1'")
                      .toDouble(),
                  5.5)
            << c.code;
    }
}

// With the quotes and stock modules on the server, the quote's document is read from the
// program's files folder (the program database's folder here) and the import takes its tables; the stock
// module has no document base there, and the import says nothing of one.
TEST(PanneauDevis, OnAServerTheQuoteDocumentLiesWithTheProgramsFiles)
{
    REQUIRE_PG();
    QStringList schemas;
    {
        Panneau t([&](Family &fam) {
            schemas << versLeServeur(fam, 4, "TELUMBRA.db", schema::Base::Devis, "TELUMBRA")
                    << versLeServeur(fam, 1, "LURIMBAS.db", schema::Base::Stock, "LURIMBAS");
        });
        ASSERT_TRUE(db::Database::isServerFolder(ctx().Rep_Devis));
        t.w->setProperty("Mode_Ajout", true);
        forms::testing::queueAnswer(QMessageBox::No); // no options
        t.importer(2);
        EXPECT_EQ(t.messages(), QStringList{"Importer des options du devis?"});
        EXPECT_EQ(t.w->texte("CTX_AFF_NUMDEV"), "0100001_02");
        EXPECT_EQ(forms::parseNumber(t.w->texte("CTX_TOTFOU")).value_or(-1), 6000);
        EXPECT_GT(t.scalar(*ctx().Db_Loc, "SELECT COUNT(*) FROM TMP_TNOM").toInt(), 0);
    }
    for (const QString &s : schemas)
        testsupport::dropSchema(s);
}

TEST(PanneauDevis, ASavedJobWithForecastsIsAskedAndNoReplacesThem)
{
    for (const bool garder : {true, false}) {
        SCOPED_TRACE(garder ? "kept" : "replaced");
        Panneau t;
        ctx().Db_Appli->execute(
            "INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_Qte) VALUES ('A0300', 'ANCIEN', 1)");
        t.w->ecrire("CTX_AFF_Numaff", "A0300");
        forms::testing::queueAnswer(QMessageBox::No); // no options
        t.importer(2);
        const int tampon = t.scalar(*ctx().Db_Loc, "SELECT COUNT(*) FROM TMP_TNOM").toInt();
        t.messages();
        forms::testing::queueAnswer(garder ? QMessageBox::Yes : QMessageBox::No);
        t.p->importer_données_devis("A0300");
        const QStringList m = t.messages();
        ASSERT_EQ(m.size(), 1);
        EXPECT_TRUE(
            m[0].startsWith("Des matières et M.Oeuvre prévisionnelles existent pour cette affaire ..."));
        EXPECT_EQ(t.scalar(*ctx().Db_Appli, "SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0300'").toInt(),
                  tampon + (garder ? 1 : 0));
    }
}

TEST(PanneauDevis, AQuoteWhoseDocumentIsMissingTakesOnlyItsHeader)
{
    Panneau t;
    ASSERT_TRUE(QFile::remove(ctx().Rep_Devis + "00002_01.01"));
    t.importer(1);
    EXPECT_EQ(t.w->texte("CTX_AFF_NUMDEV"), "0100002_01");
    EXPECT_EQ(t.w->texte("CTX_AFF_TmpsPrev"), "0"); // a quote without forecast time counts 0
    EXPECT_EQ(t.messages(),
              QStringList{"Document du devis introuvable : seul l'en-tête du devis a été importé."});
    EXPECT_FALSE(t.w->property("Devis_Importe").toBool());
    EXPECT_TRUE(t.w->texte("CTX_AFF_ComplIdent").isEmpty()); // a Null serial number changes nothing
}

TEST(PanneauDevis, AQuoteDocumentIsFoundInTheQuotesDocumentsFolderToo)
{
    Panneau t;
    ASSERT_TRUE(QDir().mkpath(ctx().Rep_Devis + "DOC_TELUMBRA"));
    ASSERT_TRUE(QFile::rename(ctx().Rep_Devis + "00002_01.01", ctx().Rep_Devis + "DOC_TELUMBRA/00002_01.01"));
    forms::testing::queueAnswer(QMessageBox::No);
    t.importer(1);
    EXPECT_TRUE(t.w->property("Devis_Importe").toBool());
    EXPECT_EQ(t.messages(), QStringList{"Importer des options du devis?"});
    EXPECT_EQ(t.p->DBG_OptDevis->maxRows(), 0); // No drops the options
}

TEST(PanneauDevis, AReadOnlyJobWindowNeitherOpensTheListNorMovesTheBuffer)
{
    Panneau t;
    core::MENUVSKR band;
    band.menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    ASSERT_EQ(core::Appliquer_Droits(ctx().Db_Appli.get(), t.w.get(), "M_SAIAFF"), 1);
    t.messages();
    t.w->ecrire("CTX_TAFF_CodCli", "CARRO01");
    t.p->Cmd_Devis_Click();
    EXPECT_FALSE(t.p->isVisible());
    EXPECT_EQ(t.messages(), QStringList{"Accès en lecture seule : modification refusée."});
    jobs::LigneNom l;
    l.codart = "X";
    jobs::ecrireTampon(*ctx().Db_Loc, {l}, {});
    jobs::importer_données_devis(t.w.get(), "A0400");
    EXPECT_EQ(t.scalar(*ctx().Db_Appli, "SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0400'").toInt(), 0);
    EXPECT_EQ(t.scalar(*ctx().Db_Loc, "SELECT COUNT(*) FROM TMP_TNOM").toInt(), 1);
}

TEST(PanneauDevis, WithoutTheWordTablesTheAmountsAreNaughtAndTheSaveMovesNothing)
{
    Panneau t;
    jobs::LigneNom ancien;
    ancien.codart = "D'UN AUTRE DEVIS";
    jobs::ecrireTampon(*ctx().Db_Loc, {ancien}, {});
    t.w->ecrire("CTX_TAFF_CodCli", "CARRO01");
    t.p->Cmd_Devis_Click();
    t.p->BXK_Import_Tab_Word->setChecked(false);
    t.p->DBG_DEVIS->setActiveCell(2, 1);
    int key = Qt::Key_Return;
    t.p->DBG_DEVIS_KeyDown(&key);
    EXPECT_TRUE(t.messages().isEmpty()); // no options offered
    EXPECT_EQ(t.w->texte("CTX_TOTMAG"), "0");
    EXPECT_EQ(t.w->texte("CTX_TOTFOU"), "0");
    EXPECT_EQ(forms::parseNumber(t.w->texte("CTX_AFF_TmpsPrev")).value_or(-1), 28); // the quote's own time
    EXPECT_TRUE(t.w->texte("CTX_AFF_DetailOpe").startsWith("Caisse frigorifique sur porteur."));
    EXPECT_EQ(t.scalar(*ctx().Db_Loc, "SELECT COUNT(*) FROM TMP_TNOM").toInt(), 0);
    t.p->importer_données_devis("A0500");
    EXPECT_TRUE(t.messages().isEmpty());
    EXPECT_EQ(t.scalar(*ctx().Db_Appli, "SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0500'").toInt(),
              0);
}

TEST(PanneauDevis, WithTheDecompositionTheForecastTimeIsTheBufferedLabour)
{
    Panneau t;
    t.w->ecrire("CTX_TAFF_CodCli", "CARRO01");
    t.p->BXK_Import_DecomposerF->setChecked(true);
    forms::testing::queueAnswer(QMessageBox::No);
    t.importer(2);
    // The hours of the labour buffer (the table's own lines, the exploded tail lift's routing).
    double heures = 0;
    auto rs = ctx().Db_Loc->openRecordset("SELECT TGAM_QteH FROM TMP_TGAM");
    for (; !rs->eof(); rs->moveNext())
        heures += rs->toDouble("TGAM_QteH");
    EXPECT_DOUBLE_EQ(forms::parseNumber(t.w->texte("CTX_AFF_TmpsPrev")).value_or(-1), heures);
    EXPECT_EQ(t.messages(), QStringList{"Importer des options du devis?"});

    // Cancelling the options adds nothing.
    const int avant = t.scalar(*ctx().Db_Loc, "SELECT COUNT(*) FROM TMP_TNOM").toInt();
    t.p->DBG_OptDevis->setMaxRows(1);
    t.p->DBG_OptDevis->setCellValue(1, 1, true);
    t.p->DBG_OptDevis->setCellText(1, 7, "A");
    t.p->Cmd_AnnulImportOption_Click();
    EXPECT_EQ(t.p->DBG_OptDevis->maxRows(), 0);
    EXPECT_EQ(t.scalar(*ctx().Db_Loc, "SELECT COUNT(*) FROM TMP_TNOM").toInt(), avant);
}

TEST(PanneauDevis, AFailedMoveSaysSoAndLeavesTheJobAsItWas)
{
    Panneau t;
    t.w->ecrire("CTX_AFF_Numaff", "A0600");
    forms::testing::queueAnswer(QMessageBox::No);
    t.importer(2);
    t.messages();
    ctx().Db_Appli->execute(
        "CREATE TRIGGER refus BEFORE INSERT ON TAFFGAM BEGIN SELECT RAISE(ABORT, 'refus'); END");
    t.p->importer_données_devis("A0600");
    const QStringList m = t.messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith("Proc. FAFF/importer_données_devis : ")) << m[0].toStdString();
    EXPECT_EQ(t.scalar(*ctx().Db_Appli, "SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0600'").toInt(), 0);
    EXPECT_GT(t.scalar(*ctx().Db_Loc, "SELECT COUNT(*) FROM TMP_TNOM").toInt(), 0);
}
