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
#include "ui/fselect.h"
#include "ui/listops.h"
#include "ui/listprint.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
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
