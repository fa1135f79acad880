// The quote import of the standard-job window on the demo family, on both engines: the rules of
// a quote row, the quote list of the job's customer, and the choice of a quote whose document
// lies in the quotes folder, in its DOC_TELUMBRA, or nowhere. Job 5002 (customer ULTRAFROID)
// holds three lines; the test gives its customer quote files 50 and 51.
#include "docxbuilder.h"
#include "modal.h"
#include "ventes.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "office/tableauxdevis.h"
#include "reference/codetables.h"
#include "reference/fcompart.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstddevis.h"
#include "standard_jobs/faffstdnomenc.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using core::ctx;
using standard_jobs::DevisFAFFSTD;
using standard_jobs::FAFFSTD;
using namespace wordtest;

namespace {

// --- The rules of a row, without the window

TEST(DevisStandard, TheValuesOfAQuoteRow)
{
    const struct {
        const char *texte;
        double valeur;
    } nombres[] = {{"1 234,50", 1234.5}, {"12,5 %", 12.5}, {"1.234,50", 1.234}, {"abc", 0}, {"", 0},
                   {" 7 ", 7},           {"3.5", 3.5}};
    for (const auto &n : nombres)
        EXPECT_DOUBLE_EQ(standard_jobs::Nombre_Cellule_Devis(n.texte), n.valeur) << n.texte;

    office::RangeeDevis r;
    r.cellules = {{"CODART", " X1 "}, {"LIBART", "  " + QString(60, 'L') + " "}, {"UNITE", " kg "}};
    const standard_jobs::LigneDevisStd l = standard_jobs::Valeurs_Ligne_Devis(r);
    EXPECT_EQ(l.libelle, QString(50, 'L'));
    EXPECT_EQ(l.unite, "kg");
    EXPECT_EQ(l.code(), "X1");
    EXPECT_TRUE(l.ignoree()); // its code cell begins with a blank
    const struct {
        const char *code;
        bool ignoree;
    } codes[] = {{"X1", false}, {" X1", true}, {"", true}, {"\r", true}, {"MO*SOUD", false}};
    for (const auto &c : codes) {
        standard_jobs::LigneDevisStd x;
        x.celluleCode = c.code;
        EXPECT_EQ(x.ignoree(), c.ignoree) << c.code;
    }

    const struct {
        double remise, brut, net, attendue;
    } remises[] = {{0, 100, 85, 15}, {0, 3, 2, 33.33}, {0, 100, 110, -10}, {5, 100, 85, 5}, {5, 0, 0, 5},
                   {0, 100, 100, 0}, {0, 0, 10, 0},    {0, 100, 0, 0},     {0, 3, 1, 66.67}};
    for (const auto &c : remises)
        EXPECT_DOUBLE_EQ(standard_jobs::Remise_Devis(c.remise, c.brut, c.net), c.attendue)
            << c.remise << " " << c.brut << " " << c.net;
}

// --- The window

QString ligne(const QStringList &textes, int colonnes = 7)
{
    QStringList cells;
    for (int i = 0; i < colonnes; ++i)
        cells << tc(i < textes.size() ? textes[i] : QString());
    return tr(cells);
}

QString entete()
{
    QStringList cells;
    for (const char *n : {"CODART", "LIBART", "QTE", "UNITE", "PUBRUT", "PCREM", "PUNET"})
        cells << tc(p(bm(n, r(QString(n).toLower()))));
    return tbl({tr(cells)}, 7);
}

// The quote 50/2: items over two tables around a sub-total (a blank-led code, labour, an
// unknown code, a family code, a band-priced article), the totals by SMTBRUT, options, and a
// commercial text after NUMDEV.
QString devisComplet()
{
    return p(r("Devis n° ") + bm("NUMDEV", r("0100050_02"))) + p(r("Madame, Monsieur,")) + entete() +
           tbl({ligne({"TOLE-ALU2", "", "2", "", "100", "", "85"}), ligne({" TOLE-ALU2", "Cachée", "1"}),
                ligne({"MO*SOUD", "Soudure", "3", "h", "40"}), ligne({"XYZ", "Inconnu", "1", "u", "5"})},
               7) +
           tbl({ligne({p(bm("STOT1", r("s"))), "Sous-total", "", "", "999"})}, 7) + p(r("Suite")) +
           tbl({ligne({"VIS-M8", "Vis", "1 234,50", "u", "3", "", "2"}), ligne({"CF", "Famille", "1"}),
                ligne({"CHARN-INOX", "Charnière", "4", "", "0"})},
               7) +
           tbl({ligne({"Total", "", "", "", p(bm("SMTBRUT", r("999")))})}, 7) + p(r("Options")) +
           tbl({ligne({"VIS-M8", "Vis en option", "10", "u", "", "", "0,5"}), ligne({"", "Commentaire"}),
                ligne({"TOLE-ALU2", "Tôle", "1", "u", "90", "5", "85,5"})},
               7) +
           p(r("Livraison sous quatre semaines."));
}

class Devis : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        ctx().Rs_TPRIX = ctx().Db_Appli->openTable(QStringLiteral("TPRIX"), db::OpenMode::ReadOnly);
        ASSERT_TRUE(ctx().Db_Devis);
        db::Database &d = *ctx().Db_Devis;
        d.execute(
            "INSERT INTO TDOS (TDOS_NumDos, TDOS_Soc, TDOS_NumDoss, TDOS_Client, TDOS_RESUME, TDOS_USER1, "
            "TDOS_USER2) VALUES ('0100050', '01', 50, 'ULTRAFROID', 'Caisse alu', 'Quai 3', 'Urgent'), "
            "('0100051', '01', 51, 'ULTRAFROID', NULL, NULL, NULL)");
        d.execute(
            "INSERT INTO TDEV (TDEV_SOC, TDEV_NUMDOSS, TDEV_NSEQ, TDEV_DATE, TDEV_MONTANT, TDEV_DATREL) "
            "VALUES ('01', 50, 1, ?, 1000, ?), ('01', 50, 2, ?, 12345.6, ?), ('01', 51, 1, ?, 80, ?)",
            {QDate(2024, 3, 1), QDate(2024, 4, 1), QDate(2024, 3, 5), QDate(2024, 4, 5), QDate(2024, 3, 9),
             QDate(2024, 4, 9)});
        DocxBuilder b;
        b.body = devisComplet();
        b.write(ctx().Rep_Devis + "00050_02.01");
        // No NUMDEV and no totals: its lines, no text, no options.
        QDir(ctx().Rep_Devis).mkpath("DOC_TELUMBRA");
        b.body = p(r("Devis simple")) + entete() + tbl({ligne({"VIS-M8", "Vis", "5", "u", "2"})}, 7);
        b.write(ctx().Rep_Devis + "DOC_TELUMBRA/00051_01.01");
    }
    void TearDown() override
    {
        w.reset();
        band.reset();
        forms::testing::reset();
        ctx().Rs_TPRIX.reset();
        fam.reset();
    }
    void open(const QString &numero = "5002")
    {
        w = std::make_unique<FAFFSTD>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ctx().Appel_NumAff = numero;
        ctx().Appel_Externe = true;
        w->Form_Activate();
        ASSERT_EQ(w->CTX_AFF_Numaff->text(), numero);
        g = w->DBG_DetailAff;
        d = w->Devis;
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    QStringList liste()
    {
        QStringList l;
        for (int row = 1; row <= d->DBG_DEVIS()->maxRows(); ++row)
            l << d->DBG_DEVIS()->cellText(row, 1) + "/" + d->DBG_DEVIS()->cellText(row, 3);
        return l;
    }
    // The quote of that file and version chosen by Enter (or a double click).
    void choisir(int dossier, int version, bool doubleClic = false)
    {
        QTest::mouseClick(w->Cmd_Devis, Qt::LeftButton);
        ASSERT_TRUE(w->FRM_DEVIS->isVisible());
        const int row = liste().indexOf(QString("%1/%2").arg(dossier).arg(version)) + 1;
        ASSERT_GE(row, 1);
        d->DBG_DEVIS()->setActiveCell(row, 1);
        if (doubleClic) {
            QTableView *v = d->DBG_DEVIS()->view();
            const QRect cell = v->visualRect(v->model()->index(row - 1, 0));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::keyClick(d->DBG_DEVIS()->view(), Qt::Key_Return);
        }
    }
    QStringList lignes()
    {
        QStringList l;
        for (int row = 1; row <= g->maxRows(); ++row)
            l << QStringList{g->cellText(row, w->Col_CodArt),
                             g->cellText(row, w->Col_LibArt),
                             forms::numberText(g->cellValue(row, w->Col_Qte).toDouble(), '.'),
                             g->cellText(row, w->Col_Unite),
                             forms::numberText(g->cellValue(row, w->Col_Punit).toDouble(), '.'),
                             forms::numberText(g->cellValue(row, w->Col_Punit2).toDouble(), '.'),
                             forms::numberText(g->cellValue(row, w->Col_PcRemise).toDouble(), '.')}
                     .join('|');
        return l;
    }
    QString datrel(int dossier, int version)
    {
        return ctx()
            .Db_Devis
            ->scalar("SELECT TDEV_DATREL FROM TDEV WHERE TDEV_SOC = '01' AND TDEV_NUMDOSS = ? AND "
                     "TDEV_NSEQ = ?",
                     {dossier, version})
            .toString();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FAFFSTD> w;
    forms::SpreadGrid *g = nullptr;
    DevisFAFFSTD *d = nullptr;
};

// The list page, an empty code, a customer without quotes, and the list read once per customer.
TEST_P(Devis, TheQuotesOfTheCustomer)
{
    open();
    EXPECT_TRUE(w->Cmd_Devis->isEnabled());
    messages();
    // On the list page the button only gives the list the focus.
    w->SST_Onglet->setTab(0);
    w->Focus_Onglet(0);
    d->cmd_devis_click();
    EXPECT_FALSE(w->FRM_DEVIS->isVisible());
    EXPECT_EQ(messages(), QStringList());
    w->SST_Onglet->setTab(1);
    w->Focus_Onglet(1);

    const QString client = w->CTX_TAFF_CodCli->text();
    const struct {
        const char *code;
        QStringList messages, liste;
    } cas[] = {
        {"  ", {"Vous devez d'abord saisir le code client ! "}, {}},
        {"NOBODY", {"Aucun devis répertorié pour ce client !"}, {}},
        {"ULTRAFROID", {}, {"51/1", "50/2", "50/1", "3/2", "3/1"}},
        {"CARRO01", {}, {"2/1", "1/2", "1/1"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.code);
        // The code is set as the window's look-up would leave it.
        w->CTX_TAFF_CodCli->setText(c.code);
        QTest::mouseClick(w->Cmd_Devis, Qt::LeftButton);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(w->FRM_DEVIS->isVisible(), !c.liste.isEmpty());
        if (!c.liste.isEmpty()) {
            EXPECT_EQ(liste(), c.liste);
            EXPECT_TRUE(d->DBG_DEVIS()->view()->hasFocus());
            // Escape leaves the panel for the quote number; nothing changes.
            QTest::keyClick(d->DBG_DEVIS()->view(), Qt::Key_Escape);
            EXPECT_FALSE(w->FRM_DEVIS->isVisible());
            // (A code other than the job's own is taken over by the header once its field is
            // left, which keeps the focus there.)
            if (QString(c.code) == client) {
                EXPECT_TRUE(w->CTX_AFF_NUMDEV->hasFocus());
            }
        } else {
            EXPECT_TRUE(w->CTX_TAFF_CodCli->hasFocus());
        }
    }
    // The same customer again: a quote made in between is not listed.
    ctx().Db_Devis->execute(
        "INSERT INTO TDEV (TDEV_SOC, TDEV_NUMDOSS, TDEV_NSEQ, TDEV_MONTANT) VALUES ('01', 1, 3, 5)");
    QTest::mouseClick(w->Cmd_Devis, Qt::LeftButton);
    EXPECT_EQ(liste(), QStringList({"2/1", "1/2", "1/1"}));
    // The close button takes the focus from the list, which hides the panel.
    QTest::mouseClick(d->Cmd_Fermer_ImportDevis(), Qt::LeftButton);
    EXPECT_FALSE(w->FRM_DEVIS->isVisible());
    w->CTX_TAFF_CodCli->setText(client);
    EXPECT_EQ(g->maxRows(), 3);
    EXPECT_FALSE(g->changeMade());
}

// The quote 50/2 from the quotes folder: header, lines, options, text, follow-up date; the
// clipboard of the desktop untouched; the options taken (Yes), and the job saved with its lines.
TEST_P(Devis, AQuoteFillsTheJob)
{
    open();
    QGuiApplication::clipboard()->setText("presse-papiers de l'utilisateur");
    w->CTX_AFF_DetailOpe[0]->setText("Détail existant");
    const QStringList avant = lignes();
    messages();
    testsupport::whenModal<reference::FCOMPART>([](reference::FCOMPART *c) { c->reject(); });
    // The two unknown codes are told, then the options offered.
    for (auto a : {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Yes})
        forms::testing::queueAnswer(a);
    choisir(50, 2);
    EXPECT_EQ(messages(), QStringList({"Article <XYZ> inconnu : ignoré!", "Article <CF> inconnu : ignoré!",
                                       "Importer des options du devis?"}));
    EXPECT_FALSE(w->FRM_DEVIS->isVisible());
    EXPECT_EQ(w->CTX_AFF_NUMDEV->text(), "0100050_02");
    EXPECT_EQ(w->CTX_AFF_MONTANT->text(), QString("12 345") + forms::decimalMark() + "60");
    EXPECT_EQ(w->CTX_AFF_LibOpe->text(), "Caisse alu");
    EXPECT_EQ(w->CTX_TAFF_USER[0]->text(), "Quai 3");
    EXPECT_EQ(w->CTX_TAFF_USER[1]->text(), "Urgent");
    // The job's lines stay; each imported line in a row of its own, none left empty.
    QStringList attendu = avant;
    attendu << "TOLE-ALU2|Tôle aluminium 2 mm|2|M2|100|100|15"
            << "VIS-M8|Vis|1234.5|u|3|3|33.33"
            << "CHARN-INOX|Charnière|4|U|12.5|14|0";
    EXPECT_EQ(lignes().join("\n").toStdString(), attendu.join("\n").toStdString());
    EXPECT_EQ(g->cellText(4, w->Col_NumAff), "5002");
    EXPECT_EQ(g->cellText(4, w->Col_VarNom), "00");
    EXPECT_EQ(g->cellText(5, w->Col_NumCmde), w->CTX_AFF_NumCmde->text());
    EXPECT_EQ(g->cellText(5, w->Col_DatCmde), w->CTX_AFF_DatCmde->text());
    EXPECT_EQ(g->cellText(6, w->Col_DatLivr), w->CTX_AFF_DatLivrSouh->text());
    EXPECT_TRUE(g->changeMade());
    EXPECT_EQ(w->CTX_AFF_DetailOpe[0]->text(), "Madame, Monsieur,\nSuite\nOptions\nLivraison sous quatre "
                                               "semaines.\n\nDétail existant");
    EXPECT_EQ(w->CTX_AFF_DetailOpe[1]->text(), w->CTX_AFF_DetailOpe[0]->text());
    EXPECT_TRUE(datrel(50, 2).isEmpty());
    EXPECT_FALSE(datrel(50, 1).isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "presse-papiers de l'utilisateur");
    // The options, numbered across the row skipped, shown for the user to tick.
    ASSERT_EQ(d->DBG_OptDevis()->maxRows(), 2);
    EXPECT_EQ(d->DBG_OptDevis()->cellText(1, 2), "VIS-M8");
    EXPECT_DOUBLE_EQ(d->DBG_OptDevis()->cellValue(1, 6).toDouble(), 0);
    EXPECT_DOUBLE_EQ(d->DBG_OptDevis()->cellValue(1, 8).toDouble(), 0.5);
    EXPECT_EQ(d->DBG_OptDevis()->cellValue(1, 9).toInt(), 100);
    EXPECT_EQ(d->DBG_OptDevis()->cellText(2, 2), "TOLE-ALU2");
    EXPECT_DOUBLE_EQ(d->DBG_OptDevis()->cellValue(2, 7).toDouble(), 5);
    EXPECT_EQ(d->DBG_OptDevis()->cellValue(2, 9).toInt(), 102);
    EXPECT_TRUE(d->FRM_OptDevis()->isVisible());
    QTest::mouseClick(d->Cmd_AnnulImportOption(), Qt::LeftButton);
    EXPECT_FALSE(d->FRM_OptDevis()->isVisible());
    EXPECT_EQ(d->DBG_OptDevis()->maxRows(), 0);

    // Nothing reached the job before its save; F10 writes the lines.
    const auto nombre = [&] {
        return fam->autreConnexion(2)
            ->scalar("SELECT COUNT(*) FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = '5002'")
            .toInt();
    };
    EXPECT_EQ(nombre(), 3);
    QTest::keyClick(w.get(), Qt::Key_F10);
    EXPECT_EQ(nombre(), 6);
    EXPECT_EQ(
        fam->autreConnexion(2)->scalar("SELECT TAFS_NumDev FROM TAFS WHERE TAFS_NUMAFF = '5002'").toString(),
        "0100050_02");
}

// The other quotes: the document in DOC_TELUMBRA (no NUMDEV, no options, Null summary and
// fields), a missing document, the options declined, and the double click.
TEST_P(Devis, OtherQuotes)
{
    open();
    w->CTX_AFF_LibOpe->setText("Résumé du travail");
    w->CTX_AFF_DetailOpe[0]->setText("Détail existant");
    messages();
    choisir(51, 1, true);
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(w->CTX_AFF_NUMDEV->text(), "0100051_01");
    EXPECT_EQ(w->CTX_AFF_LibOpe->text(), "Résumé du travail");
    EXPECT_EQ(w->CTX_TAFF_USER[0]->text(), "");
    EXPECT_EQ(w->CTX_TAFF_USER[1]->text(), "");
    EXPECT_EQ(w->CTX_AFF_DetailOpe[0]->text(), "Détail existant");
    ASSERT_EQ(g->maxRows(), 4);
    EXPECT_EQ(lignes().last(), "VIS-M8|Vis|5|u|2|2|0");
    EXPECT_EQ(d->DBG_OptDevis()->maxRows(), 0);
    EXPECT_TRUE(datrel(51, 1).isEmpty());

    // A missing document: the header only.
    choisir(50, 1);
    EXPECT_EQ(messages(), QStringList({"Texte du devis introuvable : " + ctx().Rep_Devis + "00050_01.01"}));
    EXPECT_EQ(w->CTX_AFF_NUMDEV->text(), "0100050_01");
    EXPECT_EQ(g->maxRows(), 4);
    EXPECT_FALSE(datrel(50, 1).isEmpty());

    // The options declined are dropped; the lines go into the rows after the job's.
    for (auto a : {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::No})
        forms::testing::queueAnswer(a);
    testsupport::whenModal<reference::FCOMPART>([](reference::FCOMPART *c) { c->reject(); });
    choisir(50, 2);
    EXPECT_EQ(messages().last(), "Importer des options du devis?");
    EXPECT_EQ(d->DBG_OptDevis()->maxRows(), 0);
    EXPECT_FALSE(d->FRM_OptDevis()->isVisible());
    EXPECT_EQ(g->maxRows(), 7);
}

// A read-only profile: the list does not open and nothing changes.
TEST_P(Devis, AReadOnlyProfileChangesNothing)
{
    band->menuItem("M_FAFS")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    open();
    ASSERT_EQ(w->Niveau_Acces, 1);
    messages();
    QTest::mouseClick(w->Cmd_Devis, Qt::LeftButton);
    EXPECT_FALSE(w->FRM_DEVIS->isVisible());
    EXPECT_EQ(g->maxRows(), 3);
    EXPECT_FALSE(datrel(50, 2).isEmpty());
}

// The demo's own quotes of the customer: version 1 beside the quotes database, version 2 in its
// DOC_TELUMBRA, as "Imp. de&v" shows them on the demo's job 5002.
TEST_P(Devis, TheDemoQuotes)
{
    open();
    const QString detail = w->CTX_AFF_DetailOpe[0]->text();
    messages();
    for (auto a : {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::No})
        forms::testing::queueAnswer(a);
    testsupport::whenModal<reference::FCOMPART>([](reference::FCOMPART *c) { c->reject(); });
    choisir(3, 1);
    EXPECT_EQ(messages(), QStringList({"Article <RIV-TITANE> inconnu : ignoré!",
                                       "Article <CF> inconnu : ignoré!", "Importer des options du devis?"}));
    QStringList codes;
    for (int row = 4; row <= g->maxRows(); ++row)
        codes << g->cellText(row, w->Col_CodArt) + " " +
                     forms::numberText(g->cellValue(row, w->Col_Punit).toDouble(), '.') + " " +
                     forms::numberText(g->cellValue(row, w->Col_PcRemise).toDouble(), '.');
    EXPECT_EQ(codes.join(", ").toStdString(),
              "CHARN-INOX 11.5 0, TOLE-ALU2 65 7.69, VIS-M8 0.25 10, RIVET-ALU 0.09 0");
    EXPECT_EQ(w->CTX_AFF_NUMDEV->text(), "0100003_01");
    EXPECT_TRUE(w->CTX_AFF_DetailOpe[0]->text().startsWith("Madame, Monsieur,\n"));
    EXPECT_TRUE(w->CTX_AFF_DetailOpe[0]->text().endsWith(detail));
    EXPECT_TRUE(datrel(3, 1).isEmpty());

    const int avant = g->maxRows();
    const QString texte = w->CTX_AFF_DetailOpe[0]->text();
    forms::testing::queueAnswer(QMessageBox::Yes);
    choisir(3, 2);
    EXPECT_EQ(messages(), QStringList({"Importer des options du devis?"}));
    EXPECT_EQ(g->maxRows(), avant + 2);
    EXPECT_EQ(d->DBG_OptDevis()->maxRows(), 1);
    EXPECT_EQ(d->DBG_OptDevis()->cellText(1, 2), "VIS-M8");
    EXPECT_EQ(w->CTX_AFF_DetailOpe[0]->text(), texte);
}

// The options ticked in the panel become lines, each followed by a row at the end; the others
// and the refused codes write nothing. The grid's cells are taken as they stand.
TEST_P(Devis, TheTickedOptionsBecomeLines)
{
    struct Option {
        bool coche;
        const char *code, *qte, *brut, *remise, *net;
    };
    const struct {
        const char *cas;
        QList<Option> options;
        QStringList lignes, messages;
        double ajout;
    } cas[] = {
        {"two of three",
         {{true, "VIS-M8", "10", "0.25", "0", "0.2"},
          {false, "TOLE-ALU2", "1", "90", "0", "85"},
          {true, "CHARN-INOX", "4", "0", "0", "0"}},
         {"VIS-M8|Vis TH M8x25|10|U|0.25|0.25|20", "CHARN-INOX|Charnière inox|4|U|12.5|14|0", "||0||0|0|0"},
         {},
         2 + 50},
        {"none ticked", {{false, "VIS-M8", "10", "0.25", "0", "0.2"}}, {"||0||0|0|0"}, {}, 0},
        {"refused codes and a changed row",
         {{true, "MO*SOUD", "3", "40", "0", "0"},
          {true, "XYZ", "1", "5", "0", "0"},
          {true, "CF", "1", "5", "0", "0"},
          {true, "TOLE-ALU2", "2,5", "120", "0", "90"}},
         {"TOLE-ALU2|Option|2.5|M2|120|120|25", "||0||0|0|0"},
         {"L'article <MO*SOUD> n'est pas référencé en stock... ignoré!",
          "L'article <XYZ> n'est pas référencé en stock... ignoré!",
          "L'article <CF> n'est pas référencé en stock... ignoré!"},
         2.5 * 90},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        open();
        const QStringList avant = lignes();
        const double total = forms::parseNumber(w->CTX_Montant->text()).value_or(-1);
        messages();
        forms::SpreadGrid *o = d->DBG_OptDevis();
        o->setMaxRows(int(c.options.size()));
        for (int row = 1; row <= c.options.size(); ++row) {
            const Option &x = c.options.at(row - 1);
            o->setCellValue(row, 1, x.coche);
            o->setCellText(row, 2, x.code);
            o->setCellText(row, 3,
                           QString(x.code) == "VIS-M8" || QString(x.code) == "CHARN-INOX" ? "" : "Option");
            o->typeCellText(row, 4, x.qte);
            o->setCellText(row, 5, "");
            o->typeCellText(row, 6, x.brut);
            o->typeCellText(row, 7, x.remise);
            o->typeCellText(row, 8, x.net);
            o->setCellValue(row, 9, 99 + row);
        }
        d->montrerOptions();
        // Only a family code opens the article list: the wait is ended with its case.
        QPointer<QTimer> attente =
            testsupport::whenModal<reference::FCOMPART>([](reference::FCOMPART *f) { f->reject(); });
        QTest::mouseClick(d->Cmd_ImportOption(), Qt::LeftButton);
        delete attente;
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(lignes().mid(avant.size()).join("\n").toStdString(), c.lignes.join("\n").toStdString());
        EXPECT_EQ(lignes().mid(0, avant.size()), avant);
        EXPECT_FALSE(d->FRM_OptDevis()->isVisible());
        EXPECT_EQ(o->maxRows(), 0);
        EXPECT_NEAR(forms::parseNumber(w->CTX_Montant->text()).value_or(-1), total + c.ajout, 0.005);
        if (c.ajout != 0) {
            EXPECT_TRUE(g->changeMade());
        }
        w.reset();
    }

    // "A&nnuler" drops the options and writes nothing.
    open();
    const QStringList avant = lignes();
    d->DBG_OptDevis()->setMaxRows(1);
    d->DBG_OptDevis()->setCellValue(1, 1, true);
    d->DBG_OptDevis()->setCellText(1, 2, "VIS-M8");
    d->montrerOptions();
    QTest::mouseClick(d->Cmd_AnnulImportOption(), Qt::LeftButton);
    EXPECT_EQ(lignes(), avant);
    EXPECT_EQ(d->DBG_OptDevis()->maxRows(), 0);
    EXPECT_FALSE(d->FRM_OptDevis()->isVisible());
}

INSTANTIER_MOTEURS(Devis);

} // namespace

namespace {

// The stock bill-of-materials dialog on the demo: the manufactured articles with links, the first
// level of the one chosen, and its ticked components integrated for a multiplier.
TEST_P(Devis, TheBillOfMaterialsDialog)
{
    open();
    const int avant = g->maxRows();
    messages();
    QStringList articles, composants;
    QString article;
    bool ferme = false;
    testsupport::whenModal<standard_jobs::FAFFSTD_NOMENC>([&](standard_jobs::FAFFSTD_NOMENC *n) {
        for (int row = 1; row <= n->DBG_TARTI_F->maxRows(); ++row)
            articles << n->DBG_TARTI_F->cellText(row, 1);
        const int caisse = articles.indexOf("CAISSE") + 1;
        n->DBG_TARTI_F->setActiveCell(caisse, 1);
        for (int row = 1; row <= n->DBG_NOM->maxRows(); ++row)
            composants << n->DBG_NOM->cellText(row, 1) + " " +
                              forms::numberText(n->DBG_NOM->cellValue(row, 3).toDouble(), '.') + " " +
                              (n->DBG_NOM->cellValue(row, 6).toBool() ? "x" : "-");
        article = n->CTL_Article->text();
        // Unticked by the box, then the first component ticked again by hand.
        QTest::mouseClick(n->CHK_Selection, Qt::LeftButton);
        n->DBG_NOM->setCellValue(1, 6, true);
        n->CTX_MultPar->setText("1,5");
        forms::testing::queueAnswer(QMessageBox::Ok);
        QTest::mouseClick(n->Cmd_Stock, Qt::LeftButton);
        ferme = !n->isVisible();
        if (!ferme)
            n->reject();
    });
    QTest::mouseClick(w->Cmd_Import, Qt::LeftButton);
    EXPECT_EQ(articles.join(" ").toStdString(),
              "BATI-HAYON CAISSE CAISSE-PORTE CAISSE-STD FOR-ESSAI FOR-PORTE HAYON KIT-FIX KIT-HAYON");
    EXPECT_EQ(composants, QStringList({"PANNEAU 6 x", "KIT-FIX 1 x"}));
    EXPECT_EQ(article, "Article: CAISSE - Caisse isotherme");
    EXPECT_TRUE(ferme);
    EXPECT_EQ(messages(), QStringList({"Confirmer l'intégration de la nomenclature."}));
    ASSERT_EQ(g->maxRows(), avant + 1);
    EXPECT_EQ(g->cellText(avant + 1, w->Col_CodArt), "PANNEAU");
    EXPECT_DOUBLE_EQ(g->cellValue(avant + 1, w->Col_Qte).toDouble(), 9);
    EXPECT_EQ(g->cellText(avant + 1, w->Col_VarNom), "00");
    EXPECT_TRUE(g->cellValue(avant + 1, w->Col_Lance).toBool()); // a bought article
    EXPECT_EQ(g->cellText(avant + 1, w->Col_NumCmde), w->CTX_AFF_NumCmde->text());
    EXPECT_TRUE(g->changeMade());
    EXPECT_TRUE(w->CTX_QTEDISP->text().startsWith("Quantité disponible : "));
    // Nothing written to a database by the dialog.
    EXPECT_EQ(fam->autreConnexion(2)
                  ->scalar("SELECT COUNT(*) FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = '5002'")
                  .toInt(),
              3);
}

// The component list of the dialog: a row added by Down on the last row only after a code, a
// typed code filled from its article, rows picked by their headers and removed by Delete (asked
// when the active row has a code), the stock's bill of materials untouched.
TEST_P(Devis, TheComponentListIsAWorkingCopy)
{
    open();
    QStringList etapes;
    testsupport::whenModal<standard_jobs::FAFFSTD_NOMENC>([&](standard_jobs::FAFFSTD_NOMENC *n) {
        forms::SpreadGrid *l = n->DBG_NOM;
        const auto codes = [&] {
            QStringList c;
            for (int row = 1; row <= l->maxRows(); ++row)
                c << l->cellText(row, 1);
            return c.join(",");
        };
        n->DBG_TARTI_F->setActiveCell(2, 1); // CAISSE
        etapes << codes();
        l->setFocus();
        l->setActiveCell(2, 3);
        QTest::keyClick(l->view(), Qt::Key_Down);
        l->setActiveCell(3, 1);
        QTest::keyClick(l->view(), Qt::Key_Down); // no code on the new row: nothing added
        etapes << codes();
        ASSERT_TRUE(l->typeCellText(3, 1, "VIS-M8"));
        etapes << l->cellText(3, 2) + "|" + l->cellText(3, 4);
        // Rows 1 and 3 picked by their headers, then Delete answered No, then Yes.
        QHeaderView *tete = l->view()->verticalHeader();
        for (int row : {1, 3})
            QTest::mouseClick(
                tete->viewport(), Qt::LeftButton, {},
                QPoint(tete->width() / 2,
                       l->view()->visualRect(l->view()->model()->index(row - 1, 0)).center().y()));
        l->setActiveCell(3, 1);
        forms::testing::queueAnswer(QMessageBox::No);
        QTest::keyClick(l->view(), Qt::Key_Delete);
        etapes << codes();
        forms::testing::queueAnswer(QMessageBox::Yes);
        QTest::keyClick(l->view(), Qt::Key_Delete);
        etapes << codes();
        n->reject();
    });
    QTest::mouseClick(w->Cmd_Import, Qt::LeftButton);
    EXPECT_EQ(etapes.join(" / ").toStdString(),
              "PANNEAU,KIT-FIX / PANNEAU,KIT-FIX, / Vis TH M8x25|U / PANNEAU,KIT-FIX,VIS-M8 / KIT-FIX,");
    EXPECT_EQ(messages(), QStringList({"Confirmez-vous la suppression?", "Confirmez-vous la suppression?"}));
    EXPECT_EQ(
        fam->autreConnexion(1)->scalar("SELECT COUNT(*) FROM TLIEN WHERE TLIEN_PERE = 'CAISSE'").toInt(), 2);
}

// The integration as a table on a bill of materials of the test's copy: a batch-managed
// component passed over, a missing one said, one listed twice, and the multiplier as typed.
TEST_P(Devis, TheIntegrationOfTheTickedComponents)
{
    fam->run(1, "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB) VALUES "
                "('AAA-KIT', 'Kit de test', 'F', 'U')");
    fam->run(1,
             "INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, TLIEN_QTEUNI) VALUES "
             "('AAA-KIT', '1', 1, 'VIS-M8', 4), ('AAA-KIT', '1', 2, 'HAYON-1500', 1), "
             "('AAA-KIT', '1', 3, 'ABSENT', 2), ('AAA-KIT', '1', 4, 'VIS-M8', 2)");
    // `ajout`: what the lines add to the job total (the screws at 0.25 less the customer's 2.5 %,
    // 0.24 each); `ligneVide`: the job's grid ends with an empty
    // row, which the first component takes; `sansDates`: the header has no delivery nor order date.
    const struct {
        const char *cas, *multiplicateur;
        bool aucun;
        QStringList messages, lignes;
        bool ferme;
        double ajout;
        bool ligneVide = false, sansDates = false;
    } cas[] = {
        {"a whole multiplier",
         "2",
         false,
         {"Confirmer l'intégration de la nomenclature.", "Article ABSENT inconnu !!!"},
         {"VIS-M8 8", "VIS-M8 4"},
         true,
         2.88},
        {"a decimal comma",
         "0,5",
         false,
         {"Confirmer l'intégration de la nomenclature.", "Article ABSENT inconnu !!!"},
         {"VIS-M8 2", "VIS-M8 1"},
         true,
         0.72},
        {"negative",
         "-1",
         false,
         {"Confirmer l'intégration de la nomenclature.", "Article ABSENT inconnu !!!"},
         {"VIS-M8 -4", "VIS-M8 -2"},
         true,
         -1.44},
        {"a job grid ending with an empty row",
         "1",
         false,
         {"Confirmer l'intégration de la nomenclature.", "Article ABSENT inconnu !!!"},
         {"VIS-M8 4", "VIS-M8 2"},
         true,
         1.44,
         true},
        {"a header without dates",
         "1.5",
         false,
         {"Confirmer l'intégration de la nomenclature.", "Article ABSENT inconnu !!!"},
         {"VIS-M8 6", "VIS-M8 3"},
         true,
         2.16,
         false,
         true},
        {"zero", "0", false, {"Saisir la quantité a intégrer ..."}, {}, false, 0},
        {"empty", "", false, {"Saisir la quantité a intégrer ..."}, {}, false, 0},
        {"not a number", "abc", false, {"Saisir la quantité a intégrer ..."}, {}, false, 0},
        {"none ticked", "1", true, {"Confirmer l'intégration de la nomenclature."}, {}, true, 0},
    };
    const double disponible = fam->autreConnexion(1)
                                  ->scalar("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'VIS-M8'")
                                  .toDouble();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        open();
        const int avant = g->maxRows();
        const double total = forms::parseNumber(w->CTX_Montant->text()).value_or(-1);
        if (c.ligneVide)
            g->setMaxRows(avant + 1);
        if (c.sansDates) {
            w->CTX_AFF_DatLivrSouh->setText("");
            w->CTX_AFF_DatCmde->setText("");
        }
        const QString livraison = w->CTX_AFF_DatLivrSouh->text(), commande = w->CTX_AFF_DatCmde->text();
        messages();
        bool ferme = false;
        testsupport::whenModal<standard_jobs::FAFFSTD_NOMENC>([&](standard_jobs::FAFFSTD_NOMENC *n) {
            n->DBG_TARTI_F->setActiveCell(1, 1); // AAA-KIT comes first
            if (c.aucun)
                QTest::mouseClick(n->CHK_Selection, Qt::LeftButton);
            n->CTX_MultPar->setText(c.multiplicateur);
            forms::testing::queueAnswer(QMessageBox::Ok);
            QTest::keyClick(n, Qt::Key_F10);
            ferme = !n->isVisible();
            if (!ferme)
                n->reject();
        });
        QTest::mouseClick(w->Cmd_Import, Qt::LeftButton);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(ferme, c.ferme);
        QStringList lignes;
        for (int row = avant + 1; row <= g->maxRows(); ++row)
            lignes << g->cellText(row, w->Col_CodArt) + " " +
                          forms::numberText(g->cellValue(row, w->Col_Qte).toDouble(), '.');
        EXPECT_EQ(lignes, c.lignes);
        // No row left empty among or after the new lines.
        EXPECT_EQ(g->maxRows(), avant + std::max<qsizetype>(c.lignes.size(), c.ligneVide ? 1 : 0));
        for (int row = avant + 1; row <= g->maxRows() && !c.lignes.isEmpty(); ++row) {
            EXPECT_EQ(g->cellText(row, w->Col_DatLivr), livraison) << row;
            EXPECT_EQ(g->cellText(row, w->Col_DatCmde), commande) << row;
            EXPECT_EQ(g->cellText(row, w->Col_Unite), "U") << row;
            EXPECT_FALSE(g->cellLocked(row, w->Col_CodArt)) << row;
        }
        if (c.sansDates) {
            EXPECT_TRUE(livraison.isEmpty());
        }
        EXPECT_NEAR(forms::parseNumber(w->CTX_Montant->text()).value_or(-1), total + c.ajout, 0.005);
        // The available quantity of the last line's article, shown only when a line was written.
        EXPECT_EQ(!w->CTX_QTEDISP->isHidden(), !c.lignes.isEmpty());
        if (!c.lignes.isEmpty()) {
            EXPECT_EQ(w->CTX_QTEDISP->text().toStdString(),
                      QString("Quantité disponible : " + forms::numberText(disponible)).toStdString());
            EXPECT_EQ(g->activeRow(), g->maxRows());
            EXPECT_EQ(g->activeCol(), w->Col_Qte);
        }
        EXPECT_EQ(g->changeMade(), !c.lignes.isEmpty());
        w.reset();
    }
    // Nothing of it reached a database.
    EXPECT_EQ(fam->autreConnexion(2)
                  ->scalar("SELECT COUNT(*) FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = '5002'")
                  .toInt(),
              3);
}

// The article list as a table on rows of the test's copy: only the manufactured articles that are
// the parent of a link, each once; a code holding a quote lists its own components.
TEST_P(Devis, TheArticlesOfTheList)
{
    fam->run(1, "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB) VALUES "
                "('AAA-MULTI', 'Trois liens', 'F', 'U'), ('AAB-ACHAT', 'Acheté à liens', 'A', 'U'), "
                "('AAC-SEUL', 'Sans lien', 'F', 'U'), ('AAD''QUOTE', 'Code à apostrophe', 'F', 'U')");
    fam->run(1,
             "INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, TLIEN_QTEUNI, "
             "TLIEN_DebApplic) VALUES ('AAA-MULTI', '1', 1, 'VIS-M8', 1, NULL), "
             "('AAA-MULTI', '1', 2, 'TOLE-ALU2', 2, NULL), ('AAA-MULTI', '2', 1, 'VIS-M8', 3, NULL), "
             "('AAB-ACHAT', '1', 1, 'VIS-M8', 1, NULL), ('AAD''QUOTE', '1', 1, 'RIVET-ALU', 5, NULL), "
             "('AAD''QUOTE', '1', 2, 'VIS-M8', 7, ?), ('AAD''', '1', 1, 'TOLE-ALU2', 9, NULL)",
             {QDate::currentDate().addDays(1)});
    const struct {
        const char *code;
        bool liste;
        QStringList composants;
        const char *article;
    } cas[] = {
        {"AAA-MULTI", true, {"VIS-M8 1", "TOLE-ALU2 2", "VIS-M8 3"}, "Article: AAA-MULTI - Trois liens"},
        {"AAB-ACHAT", false, {}, nullptr},
        {"AAC-SEUL", false, {}, nullptr},
        // Its link of tomorrow is not listed yet; the links of "AAD'" are not its own.
        {"AAD'QUOTE", true, {"RIVET-ALU 5"}, "Article: AAD'QUOTE - Code à apostrophe"},
    };
    open();
    messages();
    QStringList articles;
    QMap<QString, QString> vus;
    testsupport::whenModal<standard_jobs::FAFFSTD_NOMENC>([&](standard_jobs::FAFFSTD_NOMENC *n) {
        for (int row = 1; row <= n->DBG_TARTI_F->maxRows(); ++row)
            articles << n->DBG_TARTI_F->cellText(row, 1);
        for (const auto &c : cas) {
            const int row = int(articles.indexOf(c.code)) + 1;
            if (row < 1)
                continue;
            n->DBG_TARTI_F->setActiveCell(row, 1);
            QStringList composants;
            for (int r = 1; r <= n->DBG_NOM->maxRows(); ++r)
                composants << n->DBG_NOM->cellText(r, 1) + " " +
                                  forms::numberText(n->DBG_NOM->cellValue(r, 3).toDouble(), '.');
            vus[c.code] = composants.join(",") + "|" + n->CTL_Article->text();
        }
        QTest::mouseClick(n->Cmd_Quitter, Qt::LeftButton);
    });
    QTest::mouseClick(w->Cmd_Import, Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList());
    for (const auto &c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(articles.count(c.code), c.liste ? 1 : 0);
        if (c.liste) {
            EXPECT_EQ(vus.value(c.code).toStdString(),
                      QString(c.composants.join(",") + "|" + c.article).toStdString());
        }
    }
    // The list in the order of the codes, the test's articles before the demo's.
    EXPECT_EQ(articles.mid(0, 2), QStringList({"AAA-MULTI", "AAD'QUOTE"}));
    EXPECT_TRUE(std::is_sorted(articles.cbegin(), articles.cend()));
}

// The demo's tail-lift kit on the demo's job 5002: its seal, off the kit since mid-2024, is not
// listed; the lift, followed by batches, is passed over; the subcontracted cylinder and the bought
// rivets come ticked as treated with their hold locked, the fixing kit (itself manufactured) and
// the hinges not; the job saved with the new lines.
TEST_P(Devis, TheDemoKit)
{
    open();
    const int avant = g->maxRows();
    const double total = forms::parseNumber(w->CTX_Montant->text()).value_or(-1);
    messages();
    QStringList composants;
    testsupport::whenModal<standard_jobs::FAFFSTD_NOMENC>([&](standard_jobs::FAFFSTD_NOMENC *n) {
        int row = 1;
        while (row <= n->DBG_TARTI_F->maxRows() && n->DBG_TARTI_F->cellText(row, 1) != "KIT-HAYON")
            ++row;
        n->DBG_TARTI_F->setActiveCell(row, 1);
        for (int r = 1; r <= n->DBG_NOM->maxRows(); ++r)
            composants << n->DBG_NOM->cellText(r, 1) + " " +
                              forms::numberText(n->DBG_NOM->cellValue(r, 3).toDouble(), '.');
        n->CTX_MultPar->setText("2");
        forms::testing::queueAnswer(QMessageBox::Ok);
        QTest::mouseClick(n->Cmd_Stock, Qt::LeftButton);
        if (n->isVisible())
            n->reject();
    });
    QTest::mouseClick(w->Cmd_Import, Qt::LeftButton);
    EXPECT_EQ(composants,
              QStringList({"HAYON-1500 1", "CYL-HYD80 2", "KIT-FIX 1", "RIVET-ALU 40", "CHARN-INOX 4"}));
    EXPECT_EQ(messages(), QStringList({"Confirmer l'intégration de la nomenclature."}));
    const struct {
        const char *code;
        double qte;
        bool traite;
    } attendu[] = {
        {"CYL-HYD80", 4, true}, {"KIT-FIX", 2, false}, {"RIVET-ALU", 80, true}, {"CHARN-INOX", 8, false}};
    ASSERT_EQ(g->maxRows(), avant + int(std::size(attendu)));
    for (int i = 0; i < int(std::size(attendu)); ++i) {
        const int row = avant + 1 + i;
        SCOPED_TRACE(attendu[i].code);
        EXPECT_EQ(g->cellText(row, w->Col_CodArt), attendu[i].code);
        EXPECT_DOUBLE_EQ(g->cellValue(row, w->Col_Qte).toDouble(), attendu[i].qte);
        EXPECT_EQ(g->cellValue(row, w->Col_Lance).toBool(), attendu[i].traite);
        EXPECT_EQ(g->cellLocked(row, w->Col_FlgAtt), attendu[i].traite);
        EXPECT_EQ(g->cellText(row, w->Col_Unite), "U");
        // The job customer's discount, as a line typed in the window gets it.
        EXPECT_DOUBLE_EQ(g->cellValue(row, w->Col_PcRemise).toDouble(), 2.5);
    }
    // Each line at its sale price 1 less 2.5 %, the net unit price rounded: the cylinders
    // 4 x 507.00, the fixing kits 2 x 53.63, the rivets 80 x 0.09 and the hinges 8 x 14.63.
    EXPECT_NEAR(forms::parseNumber(w->CTX_Montant->text()).value_or(-1),
                total + 2028.00 + 107.26 + 7.20 + 117.04, 0.005);
    QTest::keyClick(w.get(), Qt::Key_F10);
    EXPECT_EQ(fam->autreConnexion(2)
                  ->scalar("SELECT COUNT(*) FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = '5002'")
                  .toInt(),
              avant + int(std::size(attendu)));
}

TEST(DevisStandard, TheMultiplierTyped)
{
    const struct {
        const char *texte;
        double m;
    } cas[] = {{"2", 2}, {"1,5", 1.5}, {"1.5", 1.5}, {"0", 0}, {"", 0}, {"-2", -2}, {"abc", 0}};
    for (const auto &c : cas)
        EXPECT_DOUBLE_EQ(standard_jobs::Multiplicateur_Nomenclature(c.texte), c.m) << c.texte;
}

} // namespace
