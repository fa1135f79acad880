// The open items: the custom jobs not invoiced and the standard-job lines not fully delivered
// of a customer (queries and windows, on both engines), the looks of the remaining deliveries as
// a table, and FENCOURS offscreen with its list tools, print and export.
#include "ventes.h"

#include "core/context.h"
#include "db/recordset.h"
#include "excel/workbook.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "modal.h"
#include "reports/encours.h"
#include "reports/fcliaff.h"
#include "reports/fencours.h"
#include "ui/fchercher.h"
#include "ui/fclasse.h"
#include "ui/fselect.h"
#include "ui/listops.h"
#include "ui/listprint.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace reports;
using core::ctx;

namespace {

// The customer window under the lists: only its code box is read.
class Client : public QWidget
{
public:
    explicit Client(const QString &code)
    {
        auto *b = new QLineEdit(code, this);
        b->setObjectName(QStringLiteral("CTX_CLI_Code"));
        resize(400, 300);
    }
};

class EnCoursClient : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        forms::testing::reset();
        // A customer code holding a quote; its jobs at every state, created a day apart.
        fam->run(2,
                 "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_Etat, TAFF_DatCrea, TAFF_LibOpe) VALUES "
                 "('Z0001', ?, 'F', ?, 'facturée'), ('Z0002', ?, ' ', ?, 'nouvelle'), "
                 "('Z0003', ?, 'P', ?, 'préfacturée'), ('Z0004', ?, NULL, ?, 'sans état'), "
                 "('Z0005', ?, 'V', ?, 'vérifiée'), ('Z0006', 'AUTRE', 'P', ?, 'autre client')",
                 {code, QDate(2025, 1, 1), code, QDate(2025, 1, 3), code, QDate(2025, 1, 5), code,
                  QDate(2025, 1, 2), code, QDate(2025, 1, 4), QDate(2025, 1, 6)});
        fam->run(2,
                 "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES ('S9001', ?), ('S9002', ?), "
                 "('S9003', 'AUTRE')",
                 {code, code});
        // Delivered exactly, beyond, partly, never, without value; another customer's.
        fam->run(2, "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_NUMLIG, TAFS_DETAIL_CODART, "
                    "TAFS_DETAIL_QTE, TAFS_DETAIL_QTELIVR) VALUES ('S9001', 99001, 'EXACT', 10, 10), "
                    "('S9001', 99002, 'AU-DELA', 10, 12), ('S9001', 99003, 'PARTIEL', 10, 4), "
                    "('S9002', 99004, 'JAMAIS', 5, 0), ('S9002', 99005, 'SANS', 5, NULL), ('S9003', 99006, "
                    "'AUTRE', 5, 0)");
    }
    void TearDown() override
    {
        forms::testing::reset();
        fam.reset();
    }
    static QStringList lire(const RequeteEnCours &r, const char *champ)
    {
        QStringList out;
        const db::ResultRows rows = ctx().Db_Appli->readRows(r.sql, r.params);
        for (int i = 0; i < rows.size(); ++i)
            out << rows.value(i, champ).toString();
        return out;
    }
    const QString code = QStringLiteral("Z'Q1");
    std::unique_ptr<VentesFamily> fam;
};

TEST_P(EnCoursClient, JobsNotInvoicedAndLinesNotFullyDelivered)
{
    // Every state but "F" and a job without state, newest first.
    EXPECT_EQ(lire(requeteAffairesEnCours(code), "TAFF_Numaff"), QStringList({"Z0003", "Z0005", "Z0002"}));
    // A line never delivered, with or without a delivered quantity, is open; highest job first.
    QStringList lignes = lire(requeteProduitsEnCours(code), "TAFS_DETAIL_CODART");
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes.last(), "PARTIEL");
    lignes.removeLast();
    lignes.sort();
    EXPECT_EQ(lignes, QStringList({"JAMAIS", "SANS"}));
    EXPECT_TRUE(lire(requeteAffairesEnCours("RIEN"), "TAFF_Numaff").isEmpty());
}

TEST_P(EnCoursClient, TheListsWithTheirCaptionAndTheirClosing)
{
    Client client(code);
    client.show();
    ctx().Appel_CodeCli = code;
    QString titre;
    int lignes = 0;
    testsupport::whenModal<FCLI_AFF>([&titre, &lignes](FCLI_AFF *d) {
        QTest::qWait(50);
        titre = d->windowTitle();
        lignes = d->DBG_ListeAff->maxRows();
        QTest::keyClick(d->Cmd_Quitter, Qt::Key_Escape);
    });
    ouvrirFCLI_AFF(&client);
    EXPECT_EQ(lignes, 3);
    EXPECT_EQ(titre, "Client [Z'Q1]: Affaires sur mesure en cours " + QString(31, ' ') + ctx().Rep_Appli);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());

    testsupport::whenModal<FCLI_AFS>([&titre, &lignes](FCLI_AFS *d) {
        QTest::qWait(50);
        titre = d->windowTitle();
        lignes = d->DBG_AFS->maxRows();
        EXPECT_EQ(d->DBG_AFS->headerText(5), " ");
        QTest::mouseClick(d->Cmd_Fermer, Qt::LeftButton);
    });
    ouvrirFCLI_AFS(&client);
    EXPECT_EQ(lignes, 3);
    EXPECT_TRUE(titre.startsWith("Produits commandés non livrés en totalité" + QString(17, ' ')));

    // Nothing open: the message, and the modal call is back by itself.
    ctx().Appel_CodeCli = "RIEN";
    forms::testing::queueAnswer(QMessageBox::Ok);
    ouvrirFCLI_AFF(&client);
    forms::testing::queueAnswer(QMessageBox::Ok);
    ouvrirFCLI_AFS(&client);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList({"Aucune affaire en cours pour ce client",
                                                            "Aucune affaire en cours pour ce client"}));
    QApplication::processEvents();
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ListeEnCoursClient *>(t) && t->isVisible());
}

INSTANTIER_MOTEURS(EnCoursClient);

TEST(CouleursEnCours, DatesAndStock)
{
    const QDate aujourdhui(2025, 6, 10);
    const QColor noir(0, 0, 0), blanc(255, 255, 255), rouge(255, 0, 0), vert(0, 255, 0);
    struct Cas {
        const char *nom;
        QVariant date, cde, livr, stock;
        QColor dateTexte, dateFond, stockFond;
    };
    const Cas cas[] = {
        {"hier", QDate(2025, 6, 9), 10.0, 4.0, 6.0, blanc, rouge, vert},
        {"aujourd'hui", QDate(2025, 6, 10), 10.0, 4.0, 5.9, noir, blanc, blanc},
        {"sans date", QVariant(), 10.0, 4.0, 7.0, noir, blanc, vert},
        {"article absent du stock", QDate(2025, 7, 1), 10.0, 4.0, QVariant(), noir, blanc, blanc},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QVariantList v(11);
        v[5] = c.date;
        v[6] = c.cde;
        v[7] = c.livr;
        v[9] = c.stock;
        const QList<forms::DataGrid::CellLook> looks = Couleurs_EnCours(v, aujourdhui);
        ASSERT_EQ(looks.size(), 2);
        EXPECT_EQ(looks[0].col, 6);
        EXPECT_EQ(looks[0].fore, c.dateTexte);
        EXPECT_EQ(looks[0].back, c.dateFond);
        EXPECT_EQ(looks[1].col, 10);
        EXPECT_EQ(looks[1].back, c.stockFond);
    }
}

class FenetreEnCours : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fam = std::make_unique<VentesFamily>(db::Engine::SQLite);
        forms::testing::reset();
        ctx().Db_Loc->execute("DELETE FROM TMP_ENCOURS");
        const QDate hier = QDate::currentDate().addDays(-1), aujourdhui = QDate::currentDate();
        const QVariantList lignes[] = {
            {"S0001", "CLI1", "C1", "ART-A", "Article A", hier, 10.0, 4.0, 6.0, 6.0},
            {"S0002", "CLI2", "C2", "ART-B", "Article B", aujourdhui, 10.0, 4.0, 6.0, 5.9},
            {"S0003", "CLI1", "C3", "ART-C", "Article C", QVariant(), 3.0, 0.0, 3.0, QVariant()},
        };
        for (const QVariantList &l : lignes)
            ctx().Db_Loc->execute(
                "INSERT INTO TMP_ENCOURS (Numaff, CodCli, NumCmde, Codart, Libart, DatLivr, "
                "QteCde, QteLivr, QteReste, StkPhys) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                l);
    }
    void TearDown() override
    {
        w.reset();
        forms::testing::reset();
        fam.reset();
    }
    void ouvrir()
    {
        w = std::make_unique<FENCOURS>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    QStringList affaires() const
    {
        QStringList l;
        for (int r = 1; r <= w->DBG_Liste->maxRows(); ++r)
            l << w->DBG_Liste->cellText(r, 1);
        return l;
    }
    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<FENCOURS> w;
};

TEST_F(FenetreEnCours, RowsInTheirOrderWithTheirLooksAndDecimals)
{
    ctx().Stock_NBRDEC = 3;
    ouvrir();
    EXPECT_TRUE(w->windowTitle().startsWith("Etat des En-cours" + QString(17, ' ')));
    EXPECT_EQ(affaires(), QStringList({"S0001", "S0002", "S0003"}));
    EXPECT_EQ(w->DBG_Liste->headerText(6), "A livrer le");
    EXPECT_TRUE(w->DBG_Liste->colHidden(11));
    EXPECT_EQ(w->DBG_Liste->cellText(1, 7), "10,000");
    EXPECT_EQ(w->DBG_Liste->cellText(2, 10), "5,900");
    EXPECT_EQ(w->DBG_Liste->cellBackColor(1, 6), QColor(255, 0, 0));
    EXPECT_EQ(w->DBG_Liste->cellForeColor(1, 6), QColor(255, 255, 255));
    EXPECT_EQ(w->DBG_Liste->cellBackColor(2, 6), QColor(255, 255, 255));
    EXPECT_EQ(w->DBG_Liste->cellBackColor(1, 10), QColor(0, 255, 0));
    EXPECT_EQ(w->DBG_Liste->cellBackColor(2, 10), QColor(255, 255, 255));
    EXPECT_EQ(w->DBG_Liste->cellBackColor(3, 10), QColor(255, 255, 255));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // A click marks the column; Quit closes.
    QTest::mouseClick(w->Cmd_Quitter, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FenetreEnCours, AnEmptyTableOpensWithoutAMessage)
{
    ctx().Db_Loc->execute("DELETE FROM TMP_ENCOURS");
    ouvrir();
    EXPECT_EQ(w->DBG_Liste->maxRows(), 0);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FenetreEnCours, ListToolsPrintAndExport)
{
    ouvrir();
    // Sorted on the article, descending; the search dialog comes up and goes.
    w->DBG_Liste->setActiveCell(1, 4);
    testsupport::whenModal<ui::FCLASSE>([](ui::FCLASSE *d) {
        d->FND3_OPTClasser.at(1)->setChecked(true);
        d->Cmd_GoClasser->click();
    });
    QTest::mouseClick(w->Cmd_ToolBar(ui::OpListeClasser), Qt::LeftButton);
    QApplication::processEvents();
    bool recherche = false;
    testsupport::whenModal<ui::FCHERCHE>([&recherche](ui::FCHERCHE *d) {
        recherche = true;
        d->reject();
    });
    QTest::mouseClick(w->Cmd_ToolBar(ui::OpListeChercher), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(recherche);
    EXPECT_EQ(affaires(), QStringList({"S0003", "S0002", "S0001"}));

    // Filter on the customer: "Différent de" CLI1.
    w->DBG_Liste->setActiveCell(1, 2);
    testsupport::whenModal<ui::FSELECT>([](ui::FSELECT *d) {
        d->DBC3_SELECTION->setCurrentIndex(2);
        d->CTX3_SELECTION->setText("CLI1");
        d->Cmd_GoSelection->click();
    });
    QTest::mouseClick(w->Cmd_ToolBar(ui::OpListeFiltrer), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(affaires(), QStringList({"S0002"})) << forms::testing::shownMessages().join('\n').toStdString();

    // The print, landscape, into a file.
    const QString pdf = fam->root() + "encours.pdf";
    ui::setFichierImpressionListe(pdf);
    QTest::mouseClick(w->Cmd_ToolBar(ui::OpListeImprimer), Qt::LeftButton);
    QApplication::processEvents();
    ui::setFichierImpressionListe(QString());
    EXPECT_TRUE(QFileInfo(pdf).isFile());

    // The export answered No writes nothing; Yes writes the workbook named after the list.
    const QString xlsx = ctx().Rep_Courant + "Etat des en-cours.xlsx";
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::No);
    QTest::mouseClick(w->Cmd_ToolBar(ui::OpListeExporter), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(QFileInfo(xlsx).exists());
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::No);
    QTest::mouseClick(w->Cmd_ToolBar(ui::OpListeExporter), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(QFileInfo(xlsx).isFile()) << forms::testing::shownMessages().join('\n').toStdString();
    const excel::Workbook classeur = excel::Workbook::open(xlsx);
    const excel::Sheet feuille = classeur.sheet(1);
    EXPECT_EQ(feuille.cell(1, 1).toString(), "Affaire");
    EXPECT_EQ(feuille.cell(2, 1).toString(), "S0002");
    EXPECT_EQ(feuille.usedRange()->last.row, 2);
}

} // namespace

// --- From the customer window and the delivery-note window, on the demo family

#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/services.h"
#include "delivery/fbli.h"
#include "fichierclients.h"
#include "forms/keys.h"
#include "reports/reportsservices.h"
#include "ui/calendar.h"

namespace {

// The first code of the query's rows; empty when none.
QString premier(const QString &sql)
{
    const db::ResultRows rows = ctx().Db_Appli->readRows(sql);
    return rows.isEmpty() ? QString() : rows.value(0, 0).toString();
}

} // namespace

TEST(FclivskEnCours, TheButtonsOpenTheCustomersOpenItems)
{
    core::services().Ouvrir_FCLI_AFF = nullptr;
    core::services().Ouvrir_FCLI_AFS = nullptr;
    Fichier f;
    f.open();
    EXPECT_FALSE(f.w->Cmd_AffSM->isEnabled());
    EXPECT_FALSE(f.w->CMD_AffProd->isEnabled());
    f.w.reset();
    reports::installReportsServices();
    f.open();
    ASSERT_TRUE(f.w->Cmd_AffSM->isEnabled());
    ASSERT_TRUE(f.w->CMD_AffProd->isEnabled());

    // A demo customer with jobs not invoiced: exactly the rows a query of its own gives.
    const QString client = premier("SELECT TAFF_CodCli FROM TAFF WHERE TAFF_Etat <> 'F' AND TAFF_CodCli IN "
                                   "(SELECT TCLI_Code FROM TCLI) ORDER BY TAFF_CodCli");
    ASSERT_FALSE(client.isEmpty());
    f.fiche(client);
    QStringList attendu;
    const db::ResultRows jobs = ctx().Db_Appli->readRows(
        "SELECT TAFF_Numaff FROM TAFF WHERE TAFF_CodCli = ? AND TAFF_Etat <> 'F' ORDER BY TAFF_DatCrea DESC, "
        "TAFF_Numaff",
        {client});
    for (int i = 0; i < jobs.size(); ++i)
        attendu << jobs.value(i, 0).toString();
    QStringList vus;
    QString titre;
    testsupport::whenModal<FCLI_AFF>([&vus, &titre](FCLI_AFF *d) {
        QTest::qWait(50);
        titre = d->windowTitle();
        for (int r = 1; r <= d->DBG_ListeAff->maxRows(); ++r)
            vus << d->DBG_ListeAff->cellText(r, 1);
        QTest::keyClick(d->Cmd_Quitter, Qt::Key_Escape);
    });
    // By the button: its Alt+M is also the print button's "I&mpr/chx" on the same page, so the key
    // moves between the two.
    QTest::mouseClick(f.w->Cmd_AffSM, Qt::LeftButton);
    QApplication::processEvents();
    vus.sort();
    attendu.sort();
    EXPECT_EQ(vus, attendu);
    EXPECT_TRUE(titre.startsWith("Client [" + client + "]"));
    EXPECT_EQ(ctx().Appel_CodeCli, client);

    // Its standard-job lines whose quantity ordered is above what its delivery notes carried.
    const db::ResultRows lignes = ctx().Db_Appli->readRows(
        "SELECT d.TAFS_DETAIL_NUMLIG FROM TAFS_DETAIL d JOIN TAFS a ON a.TAFS_NUMAFF = d.TAFS_DETAIL_NUMAFF "
        "WHERE a.TAFS_CodCli = ? AND d.TAFS_DETAIL_QTE > COALESCE((SELECT SUM(b.TBLI_DETAIL_Qte) FROM "
        "TBLI_DETAIL b WHERE b.TBLI_DETAIL_NumLigAFS = d.TAFS_DETAIL_NUMLIG), 0)",
        {client});
    int vuesAfs = -1;
    testsupport::whenModal<FCLI_AFS>([&vuesAfs](FCLI_AFS *d) {
        QTest::qWait(50);
        vuesAfs = d->DBG_AFS->maxRows();
        QTest::mouseClick(d->Cmd_Fermer, Qt::LeftButton);
    });
    forms::testing::queueAnswer(QMessageBox::Ok); // the message, when it has none
    QApplication::setActiveWindow(f.w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
    QTest::keyClick(f.w->windowHandle(), Qt::Key_P, Qt::AltModifier);
    QTest::qWait(300);
    QApplication::processEvents();
    if (lignes.isEmpty())
        EXPECT_EQ(f.messages(), QStringList({"Aucune affaire en cours pour ce client"}));
    else
        EXPECT_EQ(vuesAfs, lignes.size());

    // A customer with every job invoiced: the message, the list gone, the customer window back.
    const QString facture =
        premier("SELECT TCLI_Code FROM TCLI WHERE TCLI_Code NOT IN (SELECT TAFF_CodCli FROM TAFF "
                "WHERE TAFF_Etat <> 'F' AND TAFF_CodCli IS NOT NULL) ORDER BY TCLI_Code");
    ASSERT_FALSE(facture.isEmpty());
    f.fiche(facture);
    f.messages();
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(f.w->Cmd_AffSM, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f.messages(), QStringList({"Aucune affaire en cours pour ce client"}));
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ListeEnCoursClient *>(t) && t->isVisible());
    EXPECT_TRUE(f.w->isVisible());

    // A customer being added: a beep, the focus on its code, nothing opened.
    QTest::mouseClick(f.w->Cmd_ADD, Qt::LeftButton);
    QApplication::processEvents();
    const int bips = forms::beepCount();
    QTest::mouseClick(f.w->Cmd_AffSM, Qt::LeftButton);
    EXPECT_EQ(forms::beepCount(), bips + 1);
    EXPECT_EQ(f.w->focusWidget(), f.w->CTX_CLI_Code);
}

TEST(FbliEnCours, TheButtonShowsTheRemainingDeliveriesItsFillLeft)
{
    Family fam;
    core::Init_Path();
    ASSERT_TRUE(core::Ouverture_Bases());
    reference::init_tables();
    core::init_paramg();
    core::ouvre_cli();
    ctx().Rs_TPRIX = ctx().Db_Appli->openTable(QStringLiteral("TPRIX"), db::OpenMode::ReadOnly);
    ctx().Profil_Courant = "*";
    forms::testing::reset();
    reports::installReportsServices();
    auto band = std::make_unique<core::MENUVSKR>();
    auto w = std::make_unique<delivery::FBLI>();
    w->Form_Load();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(w->Cmd_EnCours->isEnabled());

    // Independently: every line ordered above what the delivery notes carried, with its stock.
    QHash<QString, double> stock;
    const db::ResultRows articles =
        ctx().Db_Stock->readRows("SELECT TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES FROM TARTI");
    for (int i = 0; i < articles.size(); ++i)
        stock.insert(articles.value(i, 0).toString().toUpper(),
                     articles.value(i, 1).toDouble() + articles.value(i, 2).toDouble());
    const db::ResultRows lignes = ctx().Db_Appli->readRows(
        "SELECT d.TAFS_DETAIL_NUMAFF, d.TAFS_DETAIL_CODART, d.TAFS_DETAIL_QTE - COALESCE((SELECT "
        "SUM(b.TBLI_DETAIL_Qte) FROM TBLI_DETAIL b WHERE b.TBLI_DETAIL_NumLigAFS = d.TAFS_DETAIL_NUMLIG), 0) "
        "FROM TAFS_DETAIL d WHERE d.TAFS_DETAIL_QTE > COALESCE((SELECT SUM(b.TBLI_DETAIL_Qte) FROM "
        "TBLI_DETAIL "
        "b WHERE b.TBLI_DETAIL_NumLigAFS = d.TAFS_DETAIL_NUMLIG), 0)");
    QStringList attendu;
    for (int i = 0; i < lignes.size(); ++i) {
        const QString art = lignes.value(i, 1).toString();
        attendu << QString("%1|%2|%3|%4")
                       .arg(lignes.value(i, 0).toString(), art)
                       .arg(lignes.value(i, 2).toDouble())
                       .arg(stock.contains(art.toUpper()) ? QString::number(stock.value(art.toUpper())) : "");
    }
    ASSERT_FALSE(attendu.isEmpty());
    QStringList vus;
    testsupport::whenModal<FENCOURS>([&vus](FENCOURS *d) {
        QTest::qWait(50);
        d->DBG_Liste->fetchAll();
        for (int r = 1; r <= d->DBG_Liste->maxRows(); ++r) {
            const QVariant s = d->DBG_Liste->cellValue(r, 10);
            vus << QString("%1|%2|%3|%4")
                       .arg(d->DBG_Liste->cellText(r, 1), d->DBG_Liste->cellText(r, 4))
                       .arg(d->DBG_Liste->cellValue(r, 9).toDouble())
                       .arg(s.isNull() ? QString() : QString::number(s.toDouble()));
        }
        QTest::mouseClick(d->Cmd_Quitter, Qt::LeftButton);
    });
    QTest::keyClick(w->windowHandle(), Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);
    QApplication::processEvents();
    vus.sort();
    attendu.sort();
    EXPECT_EQ(vus, attendu);
    // By the button too, on the table its fill left.
    bool montree = false;
    testsupport::whenModal<FENCOURS>([&montree](FENCOURS *d) {
        montree = d->DBG_Liste->maxRows() > 0;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(w->Cmd_EnCours, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(montree);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join('\n').toStdString();
    w.reset();
    band.reset();
    ctx().closeAllDatabases();
}
