// The CAD vault import window on the demo family and its vault, driven offscreen, and its
// hand-over to the bill-of-materials window through TMP_CAO.
#include "bom/f_importsdw.h"
#include "bomfixture.h"

#include "core/context.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "stock/ouvrestock.h"
#include "ui/listprint.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace bom;
using core::ctx;

namespace {

class ImportSDW : public BomTest
{
protected:
    void SetUp() override
    {
        BomTest::SetUp();
        ASSERT_TRUE(stock::ouvre_stock());
        messages();
    }
    void TearDown() override
    {
        sdw.reset();
        ui::setFichierImpressionListe(QString());
        BomTest::TearDown();
    }
    F_ImportSDW &ouvrir()
    {
        sdw = std::make_unique<F_ImportSDW>();
        sdw->Form_Load();
        sdw->show();
        QApplication::setActiveWindow(sdw.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(sdw.get()));
        QApplication::processEvents();
        return *sdw;
    }
    void identifier(const QString &user, const QString &pwd, const QString &server)
    {
        sdw->CTX_User->setText(user);
        sdw->CTX_PWD->setText(pwd);
        sdw->CTX_SERVER->setText(server);
        sdw->Cmd_Ident_Click();
    }
    void identifie()
    {
        ctx().Ident_User = "ADMIN";
        ctx().Ident_PWD = "DEMO";
        ctx().Ident_SERVER = "DEMO";
    }
    // Walks the project of list row `row`.
    void parcourir(int row)
    {
        sdw->DBG_PROJETS->setActiveCell(row, 1);
        sdw->DBG_PROJETS_DblClick();
    }
    int ligne(const QString &fichier) const
    {
        for (int r = 1; r <= sdw->DBG_Detail->maxRows(); ++r)
            if (sdw->DBG_Detail->cellText(r, SDW_FICHIER) == fichier)
                return r;
        return 0;
    }
    QStringList colonne(int col) const
    {
        QStringList out;
        for (int r = 1; r <= sdw->DBG_Detail->maxRows(); ++r)
            out << sdw->DBG_Detail->cellText(r, col);
        return out;
    }
    qint64 lignesCAO() { return ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_CAO").toLongLong(); }

    std::unique_ptr<F_ImportSDW> sdw;
};

const QStringList kFichiers = {"CAISSE.SLDASM", "CHASSIS.SLDASM", "PROFIL.SLDPRT",    "SUPPORT.sldasm",
                               "TOLE.SLDPRT",   "PATIN.SLDPRT",   "ETIQUETTE.SLDPRT", "VIS-M8.SLDPRT",
                               "VIS-M8.SLDPRT", "JOINT.sldprt"};

} // namespace

TEST_F(ImportSDW, IdentificationIsCheckedAndKeptForTheRun)
{
    ctx().Db_Loc->execute("INSERT INTO TMP_CAO (TMP_CAO_Niveau, TMP_CAO_Fichier) VALUES (0, 'ANCIEN')");
    F_ImportSDW &f = ouvrir();
    EXPECT_EQ(lignesCAO(), 0); // emptied at load
    EXPECT_EQ(f.windowTitle(), "Importation d'une nomenclature PdmWorks");
    EXPECT_TRUE(f.identificationVisible());
    // The buttons only send the user to the identification.
    f.Cmd_Projets_Click();
    f.CMD_OK_Petit_Click();
    f.Cmd_Imprimer_Click();
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_EQ(f.DBG_PROJETS->cellText(1, 1), "");

    // Enter moves from field to field.
    f.CTX_User->setFocus();
    QTest::keyClick(f.CTX_User, Qt::Key_Return);
    EXPECT_TRUE(f.CTX_PWD->hasFocus());
    QTest::keyClick(f.CTX_PWD, Qt::Key_Return);
    EXPECT_TRUE(f.CTX_SERVER->hasFocus());
    EXPECT_EQ(messages(), QStringList{});

    identifier("ADMIN", "", "DEMO");
    EXPECT_EQ(messages(), QStringList{"Identification incomplète"});
    EXPECT_TRUE(f.identificationVisible());
    EXPECT_EQ(f.CTX_User->text(), "ADMIN");

    // Refused by the vault: said, the three texts emptied, the panel shown, nothing kept.
    const struct {
        const char *user, *pwd, *server, *reason;
    } refus[] = {{"ADMIN", "FAUX", "DEMO", "Identification refusée par le coffre"},
                 {"ADMIN", "DEMO", "AILLEURS", "Coffre introuvable"}};
    for (const auto &r : refus) {
        identifier(r.user, r.pwd, r.server);
        const QStringList shown = messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(QString("Identification refusée : ") + r.reason))
            << shown[0].toStdString();
        EXPECT_EQ(f.CTX_User->text() + f.CTX_PWD->text() + f.CTX_SERVER->text(), "");
        EXPECT_TRUE(f.identificationVisible());
        EXPECT_EQ(ctx().Ident_User + ctx().Ident_PWD + ctx().Ident_SERVER, "");
    }
    identifier("admin", "DEMO", "DEMO");
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_FALSE(f.identificationVisible());
    EXPECT_EQ(ctx().Ident_PWD, "DEMO");
    EXPECT_EQ(f.CTX_PWD->text(), "");
    ASSERT_EQ(f.DBG_PROJETS->maxRows(), 2);
    EXPECT_EQ(f.DBG_PROJETS->cellText(1, 1), "Caisse frigorifique");
    EXPECT_EQ(f.DBG_PROJETS->cellText(2, 1), "Étude fourgon");
    EXPECT_EQ(f.DBG_PROJETS->cellText(2, 2), "1");
    EXPECT_TRUE(f.DBG_PROJETS->colHidden(2));
    // No password reaches the run log.
    QFile log(desktop::RunLog::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("FAUX"));

    // A later opening skips the identification and lists at once.
    sdw.reset();
    F_ImportSDW &g = ouvrir();
    EXPECT_FALSE(g.identificationVisible());
    EXPECT_FALSE(g.listeEnAttente());
    EXPECT_EQ(g.DBG_PROJETS->maxRows(), 2);
}

TEST_F(ImportSDW, AFailedListingOrWalkSaysSo)
{
    identifie();
    QFile file(family->root() + "coffre/coffre.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<coffre><projet>");
    file.close();
    F_ImportSDW &f = ouvrir();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(
        shown[0].startsWith("La liste des projets du coffre est impossible : Coffre coffre.xml, ligne 1"))
        << shown[0].toStdString();
    EXPECT_EQ(f.DBG_PROJETS->maxRows(), 0);
    f.DBG_PROJETS_DblClick();
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_EQ(f.DBG_Detail->maxRows(), 1);
}

TEST_F(ImportSDW, TheWalkFillsTheGridWithItsColours)
{
    identifie();
    F_ImportSDW &f = ouvrir();
    parcourir(1);
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_EQ(colonne(SDW_FICHIER), kFichiers);
    EXPECT_EQ(colonne(SDW_NIV), (QStringList{"0", "1", "2", "2", "3", "3", "3", "2", "1", "1"}));
    EXPECT_EQ(colonne(SDW_QTE), (QStringList{"1", "1", "4", "2", "2", "4", "0", "24", "24", "6,5"}));
    EXPECT_EQ(colonne(SDW_PERE),
              (QStringList{"", "GR-FRIGO", "CHASSIS-CF", "CHASSIS-CF", "SUPPORT-GF", "SUPPORT-GF",
                           "SUPPORT-GF", "CHASSIS-CF", "GR-FRIGO", "GR-FRIGO"}));
    forms::SpreadGrid *g = f.DBG_Detail;
    EXPECT_EQ(g->cellBackColor(1, 3), QColor(192, 192, 192));
    EXPECT_EQ(g->cellBackColor(2, 1), QColor(226, 226, 226));
    EXPECT_EQ(g->cellBackColor(3, 4), QColor(238, 238, 238));
    EXPECT_EQ(g->cellBackColor(5, 2), QColor(255, 255, 255));
    // A stock article: its designation, black, "Existe"; an unknown code: blue, the description.
    const int tole = ligne("TOLE.SLDPRT"), patin = ligne("PATIN.SLDPRT");
    EXPECT_EQ(g->cellText(tole, SDW_LIBART), "Tôle aluminium 2 mm");
    EXPECT_EQ(g->cellForeColor(tole, 2), QColor(0, 0, 0));
    EXPECT_TRUE(g->cellValue(tole, SDW_EXISTE).toBool());
    EXPECT_EQ(g->cellText(patin, SDW_LIBART), "Patin antivibration");
    EXPECT_EQ(g->cellForeColor(patin, 1), QColor(0, 0, 255));
    EXPECT_FALSE(g->cellValue(patin, SDW_EXISTE).toBool());
    EXPECT_TRUE(g->colHidden(SDW_PERE));
    EXPECT_TRUE(g->colHidden(SDW_EXISTE));

    // The project without a top-level document.
    parcourir(2);
    EXPECT_EQ(colonne(SDW_FICHIER), QStringList{""});
    EXPECT_EQ(colonne(SDW_QTE), QStringList{"1"});

    // An identification the vault refuses at the walk: the stage's message, the grid unchanged.
    ctx().Ident_PWD = "AUTRE";
    parcourir(1);
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Proc. DBG_PROJETS_DblClick : Identification refusée par le coffre (5)");
    EXPECT_EQ(colonne(SDW_FICHIER), QStringList{""});
}

TEST_F(ImportSDW, CellChecks)
{
    identifie();
    F_ImportSDW &f = ouvrir();
    parcourir(1);
    forms::SpreadGrid *g = f.DBG_Detail;
    const int patin = ligne("PATIN.SLDPRT");
    // A known code: black, its designation, "Existe".
    ASSERT_TRUE(g->typeCellText(patin, SDW_CODART, "VIS-M8"));
    EXPECT_EQ(g->cellText(patin, SDW_LIBART), "Vis TH M8x25");
    EXPECT_EQ(g->cellForeColor(patin, 5), QColor(0, 0, 0));
    EXPECT_TRUE(g->cellValue(patin, SDW_EXISTE).toBool());
    // An unknown one: blue, the designation kept, "Existe" cleared.
    ASSERT_TRUE(g->typeCellText(patin, SDW_CODART, "INCONNU"));
    EXPECT_EQ(g->cellText(patin, SDW_LIBART), "Vis TH M8x25");
    EXPECT_EQ(g->cellForeColor(patin, 5), QColor(0, 0, 255));
    EXPECT_FALSE(g->cellValue(patin, SDW_EXISTE).toBool());
    EXPECT_EQ(messages(), QStringList{});
    // Emptied code, a quantity that is no number: said, the text kept, the cursor on the cell.
    ASSERT_TRUE(g->typeCellText(patin, SDW_CODART, ""));
    EXPECT_EQ(messages(), QStringList{"Le code article est obligatoire"});
    EXPECT_EQ(g->cellText(patin, SDW_CODART), "");
    EXPECT_EQ(g->activeRow(), patin);
    EXPECT_EQ(g->activeCol(), int(SDW_CODART));
    ASSERT_TRUE(g->typeCellText(2, SDW_QTE, "deux"));
    EXPECT_EQ(messages(), QStringList{"Quantité incorrecte"});
    EXPECT_EQ(g->cellText(2, SDW_QTE), "deux");
    EXPECT_EQ(g->activeRow(), 2);
    ASSERT_TRUE(g->typeCellText(2, SDW_QTE, ""));
    EXPECT_EQ(messages(), QStringList{"Quantité incorrecte"});
}

TEST_F(ImportSDW, ConfirmationRefusalsWriteNothing)
{
    identifie();
    F_ImportSDW &f = ouvrir();
    // Before any walk: the blank row's empty quantity cannot be read.
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.CMD_OK_Petit_Click();
    EXPECT_EQ(messages(), (QStringList{"Confirmez-vous l'importation de la nomenclature ?",
                                       "Proc. Ok : Type incompatible (13)"}));
    EXPECT_EQ(lignesCAO(), 0);
    EXPECT_TRUE(f.isVisible());

    parcourir(1);
    // No: nothing.
    forms::testing::queueAnswer(QMessageBox::No);
    f.CMD_OK_Petit_Click();
    EXPECT_EQ(messages().size(), 1);
    // The label without quantity stops the confirmation on its quantity cell.
    const int etiquette = ligne("ETIQUETTE.SLDPRT");
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.CMD_OK_Petit_Click();
    EXPECT_EQ(messages().value(1), "L'article ETIQ-CF n'a pas de quantité");
    EXPECT_EQ(f.DBG_Detail->activeRow(), etiquette);
    EXPECT_EQ(f.DBG_Detail->activeCol(), int(SDW_QTE));
    ASSERT_TRUE(f.DBG_Detail->typeCellText(etiquette, SDW_QTE, "1"));
    ASSERT_TRUE(f.DBG_Detail->typeCellText(3, SDW_LIBART, ""));
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.CMD_OK_Petit_Click();
    EXPECT_EQ(messages().value(1), "L'article PROF-ALU40 n'a pas de désignation");
    EXPECT_EQ(f.DBG_Detail->activeCol(), int(SDW_LIBART));
    EXPECT_EQ(lignesCAO(), 0);

    // The project without top-level document: nothing between "L'article " and the rest.
    parcourir(2);
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.CMD_OK_Petit_Click();
    EXPECT_EQ(messages().value(1), "L'article  n'a pas de désignation");
    EXPECT_EQ(lignesCAO(), 0);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(ImportSDW, AConfirmationAfterAFailedWriteStartsFromAnEmptyTable)
{
    identifie();
    F_ImportSDW &f = ouvrir();
    parcourir(1);
    ASSERT_TRUE(f.DBG_Detail->typeCellText(ligne("ETIQUETTE.SLDPRT"), SDW_QTE, "2"));
    ctx().Db_Loc->execute(
        "CREATE TRIGGER refus BEFORE INSERT ON TMP_CAO WHEN NEW.TMP_CAO_Codart = 'PATIN-AV' "
        "BEGIN SELECT RAISE(ABORT, 'refus'); END");
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.CMD_OK_Petit_Click();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("Proc. Ok : ")) << shown[1].toStdString();
    EXPECT_EQ(lignesCAO(), 0);
    EXPECT_TRUE(f.isVisible());
    ctx().Db_Loc->execute("DROP TRIGGER refus");
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.CMD_OK_Petit_Click();
    EXPECT_FALSE(f.isVisible());
    // Exactly the grid's rows, in the grid's order.
    QStringList fichiers, niveaux;
    auto rs = ctx().Db_Loc->openRecordset("SELECT * FROM TMP_CAO ORDER BY TMP_CAO_Rang");
    for (; !rs->eof(); rs->moveNext()) {
        fichiers << rs->text("TMP_CAO_Fichier");
        niveaux << rs->value("TMP_CAO_Niveau").toString();
    }
    EXPECT_EQ(fichiers, kFichiers);
    EXPECT_EQ(niveaux, (QStringList{"0", "1", "2", "2", "3", "3", "3", "2", "1", "1"}));
    EXPECT_EQ(ctx()
                  .Db_Loc->scalar("SELECT TMP_CAO_Qte FROM TMP_CAO WHERE TMP_CAO_Fichier = 'JOINT.sldprt'")
                  .toDouble(),
              6.5);
    EXPECT_TRUE(
        ctx()
            .Db_Loc->scalar("SELECT TMP_CAO_Existe FROM TMP_CAO WHERE TMP_CAO_Fichier = 'TOLE.SLDPRT'")
            .toBool());
    EXPECT_FALSE(
        ctx()
            .Db_Loc->scalar("SELECT TMP_CAO_Existe FROM TMP_CAO WHERE TMP_CAO_Fichier = 'PATIN.SLDPRT'")
            .toBool());
    EXPECT_EQ(ctx()
                  .Db_Loc->scalar("SELECT TMP_CAO_CodPere FROM TMP_CAO WHERE TMP_CAO_Fichier = 'TOLE.SLDPRT'")
                  .toString(),
              "SUPPORT-GF");
}

TEST_F(ImportSDW, TheBillOfMaterialsReadsTheConfirmedRowsInGridOrder)
{
    identifie();
    FAFFNOM &nom = open();
    const int avant = int(codes().size()) - 1; // without the empty entry line
    bool vu = false;
    std::function<void()> agir = [&] {
        auto *fenetre = qobject_cast<F_ImportSDW *>(QApplication::activeModalWidget());
        // Acts once the window listed the projects at its activation.
        if (!fenetre || fenetre->listeEnAttente()) {
            QTimer::singleShot(20, agir);
            return;
        }
        vu = true;
        fenetre->DBG_PROJETS->setActiveCell(1, 1);
        fenetre->DBG_PROJETS_DblClick();
        for (int r = 1; r <= fenetre->DBG_Detail->maxRows(); ++r)
            if (fenetre->DBG_Detail->cellText(r, SDW_QTE) == "0")
                fenetre->DBG_Detail->typeCellText(r, SDW_QTE, "3");
        forms::testing::queueAnswer(QMessageBox::Yes);
        fenetre->CMD_OK_Petit_Click();
    };
    QTimer::singleShot(0, agir);
    nom.Importer_Assemblage_CAO();
    ASSERT_TRUE(vu);
    // The parts, in the order the table was written; the assemblies give no line.
    QStringList attendus;
    auto rs = ctx().Db_Loc->openRecordset("SELECT * FROM TMP_CAO ORDER BY TMP_CAO_NUMLIG");
    for (; !rs->eof(); rs->moveNext())
        if (!rs->text("TMP_CAO_Fichier").endsWith("sldasm", Qt::CaseInsensitive))
            attendus << rs->text("TMP_CAO_Codart");
    EXPECT_EQ(attendus, (QStringList{"PROF-ALU40", "TOLE-ALU2", "PATIN-AV", "ETIQ-CF", "VIS-M8", "VIS-M8",
                                     "JOINT-EPDM"}));
    QStringList lignes = codes().mid(avant);
    lignes.removeAll(QString());
    EXPECT_EQ(lignes, attendus);
    EXPECT_TRUE(nom.DBG_NOM->changeMade());

    // Closed without confirmation: nothing is added.
    const int total = int(codes().size());
    std::function<void()> fermer = [&] {
        if (auto *fenetre = qobject_cast<F_ImportSDW *>(QApplication::activeModalWidget()))
            fenetre->Cmd_Fermer_Click();
        else
            QTimer::singleShot(20, fermer);
    };
    QTimer::singleShot(0, fermer);
    nom.Importer_Assemblage_CAO();
    EXPECT_EQ(int(codes().size()), total);
    EXPECT_EQ(lignesCAO(), 0);
}

TEST_F(ImportSDW, ThePrintHasItsHeaderAndFooter)
{
    if (QProcess::execute("pdftotext", {"-v"}) < 0)
        GTEST_SKIP() << "pdftotext absent";
    identifie();
    F_ImportSDW &f = ouvrir();
    const QString pdf = family->root() + "sdw.pdf";
    ui::setFichierImpressionListe(pdf);
    auto texte = [&] {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished();
        QFile::remove(pdf);
        // One blank between words (the layout spreads them), no ligatures.
        QString out = QString::fromUtf8(p.readAllStandardOutput()).replace(QString::fromUtf8("ﬁ"), "fi");
        return out.replace(QRegularExpression("[ ]+"), " ");
    };
    // Before any walk: the blank row under the header and footer.
    f.Cmd_Imprimer_Click();
    QString t = texte();
    EXPECT_TRUE(t.contains("Nomenclature du projet : Caisse frigorifique")) << t.toStdString();
    EXPECT_TRUE(t.contains("Nota : Les lignes en bleu sont des articles non référencés"));
    EXPECT_TRUE(t.contains("La quantité d'un article est donnée pour le sous-ensemble qui le contient"));
    EXPECT_TRUE(t.contains("Imprimé le " + QDate::currentDate().toString("dd/MM/yyyy")));
    EXPECT_TRUE(t.contains("Fichier"));

    parcourir(1);
    // The header names the project of the list's active row, whatever was walked.
    f.DBG_PROJETS->setActiveCell(2, 1);
    f.Cmd_Imprimer_Click();
    t = texte();
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_TRUE(t.contains("Nomenclature du projet : Étude fourgon")) << t.toStdString();
    for (const char *s :
         {"Niv.", "Code article", "Qte Unit.", "CHASSIS.SLDASM", "Patin antivibration", "SUPPORT-GF"})
        EXPECT_TRUE(t.contains(s)) << s;
    EXPECT_FALSE(t.contains("Père"));
    EXPECT_FALSE(t.contains("Existe"));
    // The right-aligned date shares the line of the second note.
    for (const QString &line : t.split('\n')) {
        if (line.contains("Imprimé le")) {
            EXPECT_TRUE(line.contains("sous-ensemble qui le contient")) << line.toStdString();
        }
    }

    // An empty grid prints nothing.
    f.DBG_Detail->setMaxRows(0);
    f.Cmd_Imprimer_Click();
    EXPECT_FALSE(QFile::exists(pdf));
}
