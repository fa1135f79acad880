// The header of the delivery-note window on a demo family, driven as the user drives it: the job
// chosen in the combo and its lines still to deliver, the job's and customer's data, the reload
// of a note's lines, the header fields' keys and checks, the total and the weight, and the
// buttons to the job, the customer, the documents and the saved document.
#include "docxbuilder.h"
#include "familyfixture.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/valeurs.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "db/recordset.h"
#include "delivery/fbli.h"
#include "desktop/programs.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "office/gword.h"
#include "reference/codetables.h"
#include "reference/montantligne.h"
#include "standard_jobs/faffstd.h"
#include "ui/calendar.h"
#include "ui/documents.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using delivery::FBLI;

namespace {

QByteArray lire(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrireScript(const QString &path, const QByteArray &text)
{
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(text);
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

// The jobs of the cases, the demo's notes taken away:
// - S0901 of CLI-BL, site S1: its cable line ordered 10, delivered 4 and 3 with 2 returned (5 left);
//   its screws delivered in full; its seal on hold; its hinge (6 ordered, no price) never delivered;
// - S0902 of CLI-BL without site: one line of 2 plates, nothing delivered;
// - S0903 of a customer gone, everything delivered;
// - S0904 without lines.
// Articles: CABLE weighs 2.5, CHARN 0.4, PLAQUE nothing; VIS is not in the stock.
void affaires(Family &fam)
{
    fam.exec("VOLSKAR.db", "DELETE FROM TBLI");
    fam.exec("VOLSKAR.db", "DELETE FROM TBLI_DETAIL");
    fam.exec("VOLSKAR.db",
             "INSERT INTO TCLI (TCLI_CODE, TCLI_RS, TCLI_Pcremise, TCLI_CATEG) VALUES (?, ?, ?, ?)",
             {"CLI-BL", "Carrosserie des Quais", 7.5, "GR"});
    const QVariantList jobs[] = {
        {"S0901", "CLI-BL", "QUAIS", "Faisceaux de la flotte", QDate(2026, 10, 1), QDate(2026, 11, 20), "S1"},
        {"S0902", "CLI-BL", "QUAIS", "Plaques de plateau", QDate(2026, 10, 2), QVariant(), QVariant()},
        {"S0903", "PARTI", "ANCIEN", "Commande soldée", QDate(2026, 10, 3), QVariant(), "S1"},
        {"S0904", "CLI-BL", "QUAIS", "Affaire vide", QDate(2026, 10, 4), QVariant(), "S1"},
    };
    for (const QVariantList &j : jobs)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient, TAFS_LIBOPE, TAFS_DatCrea, "
                 "TAFS_DatMaj, "
                 "TAFS_Site) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 j);
    const QVariantList lignes[] = {
        {"S0901", "CABLE", "Faisceau arrière", 10.0, 12.5, 10.0, "U", "CDE-7", QDate(2026, 9, 30),
         QDate(2026, 12, 20), false, 5.0},
        {"S0901", "VIS", "Vis M8", 50.0, 0.2, 0.0, "U", "CDE-7", QVariant(), QVariant(), false, 50.0},
        {"S0901", "JOINT", "Joint de porte", 4.0, 3.0, 0.0, "U", QVariant(), QVariant(), QVariant(), true,
         QVariant()},
        {"S0901", "CHARN", "Charnière", 6.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), false, QVariant()},
        {"S0902", "PLAQUE", "Plaque alu", 2.0, 40.0, 0.0, "U", QVariant(), QVariant(), QVariant(), false,
         QVariant()},
        {"S0903", "CABLE", "Faisceau arrière", 1.0, 12.5, 0.0, "U", QVariant(), QVariant(), QVariant(), false,
         1.0},
    };
    for (const QVariantList &l : lignes)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_LibArt, "
                 "TAFS_DETAIL_QTE, "
                 "TAFS_DETAIL_PUNIT, TAFS_DETAIL_PCREMISE, TAFS_DETAIL_Unite, TAFS_DETAIL_NUMCMDE, "
                 "TAFS_DETAIL_DATCMDE, TAFS_DETAIL_DATLIVR, TAFS_DETAIL_FLGATT, TAFS_DETAIL_QTELIVR) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 l);
    // The notes: BLA000011 and BLA000012 deliver, BLA000013 takes two cables back (invoiced).
    const QVariantList notes[] = {{"BLA000011", "S0901"}, {"BLA000012", "S0901"}, {"BLA000013", "S0901"},
                                  {"BLA000014", "S0903"}, {"BLA000015", "S0904"}, {"BLA000016", "S0904"}};
    for (const QVariantList &n : notes)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff, TBLI_NomClient, TBLI_DatBL, TBLI_FraisPort) "
                 "VALUES (?, ?, 'QUAIS', ?, 10)",
                 n + QVariantList{QDate(2026, 12, 1)});
    const auto ligneAffaire = [&](const char *numAff, const char *codArt) {
        return QStringLiteral(
                   "(SELECT TAFS_DETAIL_NUMLIG FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = '%1' AND "
                   "TAFS_DETAIL_CODART = '%2')")
            .arg(numAff, codArt);
    };
    const struct {
        const char *numBL, *numAff, *codArt;
        double qte;
        bool facture;
    } livraisons[] = {
        {"BLA000011", "S0901", "CABLE", 4, true},  {"BLA000011", "S0901", "VIS", 50, true},
        {"BLA000012", "S0901", "CABLE", 3, true},  {"BLA000013", "S0901", "CABLE", -2, true},
        {"BLA000014", "S0903", "CABLE", 1, false}, {"BLA000016", "S0904", "CABLE", -1, false},
    };
    for (const auto &l : livraisons)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_CodArt, "
                 "TBLI_DETAIL_LibArt, TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, TBLI_DETAIL_PCRemise, "
                 "TBLI_DETAIL_FACTURE) "
                 "VALUES (?, " +
                     ligneAffaire(l.numAff, l.codArt) + ", ?, 'Article', ?, 12.5, 0, ?)",
                 {l.numBL, l.codArt, l.qte, l.facture});
    const QVariantList articles[] = {{"CABLE", "Faisceau arrière", 2.5},
                                     {"CHARN", "Charnière", 0.4},
                                     {"PLAQUE", "Plaque alu", QVariant()}};
    for (const QVariantList &a : articles) {
        fam.exec("LURIMBAS.db", "DELETE FROM TARTI WHERE TARTI_CODART = ?", {a.first()});
        fam.exec("LURIMBAS.db",
                 "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_POIDS) VALUES (?, ?, ?)", a);
    }
    fam.exec("LURIMBAS.db", "DELETE FROM TARTI WHERE TARTI_CODART = 'VIS'");
    // The cable's floor price and sale prices, the hinge's second label; the hinge's price bands.
    fam.exec("LURIMBAS.db",
             "UPDATE TARTI SET TARTI_PVUMIN = 11, TARTI_PVU1 = 14, TARTI_PVU2 = 13, "
             "TARTI_UNST_LIB = 'U', TARTI_QTEDISP = 42, TARTI_LIBART2 = ' ' WHERE TARTI_CODART = 'CABLE'");
    fam.exec("LURIMBAS.db", "UPDATE TARTI SET TARTI_LIBART2 = 'Charnière inox', TARTI_PVU2 = 0.9 "
                            "WHERE TARTI_CODART = 'CHARN'");
    fam.exec("VOLSKAR.db", "DELETE FROM TPRIX WHERE TPRIX_CODART = 'CHARN'");
    for (const QVariantList &b : {QVariantList{10.0, 1.0, 0.9}, QVariantList{50.0, 0.8, 0.7}})
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TPRIX (TPRIX_CODART, TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2) VALUES "
                 "('CHARN', ?, ?, ?)",
                 b);
}

struct Fenetre {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FBLI> w;

    explicit Fenetre(bool demo = false)
    {
        if (!demo)
            affaires(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        // The price bands, as the start-up opens them.
        ctx().Rs_TPRIX = ctx().Db_Appli->openTable(QStringLiteral("TPRIX"), db::OpenMode::ReadOnly);
        ui::installCalendarKey();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    ~Fenetre()
    {
        desktop::closePrograms("Quillomar");
        QList<QPointer<QWidget>> autres;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<standard_jobs::FAFFSTD *>(top) || qobject_cast<customers::FCLIVSK *>(top))
                autres.append(top);
        for (const QPointer<QWidget> &top : std::as_const(autres))
            delete top.data();
        w.reset();
        ctx().Obj_Word.reset();
        band.reset();
        forms::testing::reset();
        ctx().closeAllDatabases();
    }
    void lectureSeule()
    {
        band->menuItem("M_SAIBL")->setProperty("Tag", "*RO*");
        ctx().Profil_Courant = "ADMIN";
    }
    void open()
    {
        w = std::make_unique<FBLI>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
        messages();
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    void clic(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    void touche(QWidget *field, Qt::Key key)
    {
        field->setFocus();
        QTest::keyClick(field, key);
    }
    void taper(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    // Add, pressed.
    void creer()
    {
        clic(w->Cmd_ADD);
        ASSERT_TRUE(w->Mode_Creation);
        ASSERT_EQ(QApplication::focusWidget(), w->DBC_BLI_NumAff);
    }
    // A job picked in the combo's list; false when the list lacks it.
    bool choisir(const QString &numero)
    {
        forms::MultiColumnCombo *c = w->DBC_BLI_NumAff;
        for (int row = 0; row < c->rowCount(); ++row)
            if (c->columnText(row, 0) == numero) {
                c->setFocus();
                c->setListIndex(row);
                Q_EMIT c->activated(row);
                return true;
            }
        return false;
    }
    // The combo left by Tab.
    void quitterCombo() { touche(w->DBC_BLI_NumAff, Qt::Key_Tab); }
    // A double-click on the note of that number in the list.
    void ouvrirNote(const QString &numero)
    {
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numero) {
                QTableView *v = w->DBG_Liste->view();
                const QRect cell = v->visualRect(v->model()->index(row - 1, 0));
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        ADD_FAILURE() << "no note " << numero.toStdString();
    }
    QStringList codes()
    {
        QStringList r;
        for (int row = 1; row <= w->DBG_Detail->maxRows(); ++row)
            r << w->DBG_Detail->cellText(row, w->Col_CodArt);
        return r;
    }
    // The grid holding these lines (code, quantity, line total), as typed.
    void lignes(const QList<std::tuple<QString, double, double>> &l)
    {
        w->DBG_Detail->setMaxRows(int(l.size()));
        for (int row = 1; row <= l.size(); ++row) {
            const auto &[code, qte, total] = l.at(row - 1);
            w->DBG_Detail->setCellText(row, w->Col_CodArt, code);
            w->DBG_Detail->setCellValue(row, w->Col_Qte, qte);
            w->DBG_Detail->setCellValue(row, w->Col_Total, total);
        }
    }
};

QString montant(double v)
{
    return core::Format_Montant(v);
}

} // namespace

// A job picked and the combo left: the job's data in the header, its lines still to deliver
// proposed for their remainder at the job line's price and discount, the total; the customer's
// discount and category kept for the lines typed by hand.
TEST(FBLIEntete, AJobProposesItsLinesStillToDeliver)
{
    Fenetre f;
    f.open();
    f.creer();
    FBLI &w = *f.w;
    EXPECT_EQ(w.DBC_BLI_NumAff->columnCount(), 4);
    EXPECT_EQ(w.DBC_BLI_NumAff->rowCount(),
              f.fam.work().isEmpty() ? 0 : ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFS").toInt());
    // Latest creation first.
    EXPECT_EQ(w.DBC_BLI_NumAff->columnText(0, 0), "S0904");
    ASSERT_TRUE(f.choisir("S0901"));
    EXPECT_EQ(w.CTX_CodCli->text(), "CLI-BL");
    EXPECT_EQ(w.CTX_RSClient->text(), "QUAIS");
    EXPECT_EQ(w.CTX_Resume->text(), "Faisceaux de la flotte");
    EXPECT_EQ(w.CTX_TBLI_Site->text(), "S1");
    f.quitterCombo();
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(w.CTX_BLI_NumAff->text(), "S0901");
    EXPECT_EQ(w.CTX_RSClient->text(), "Carrosserie des Quais");
    EXPECT_EQ(w.CTX_TBLI_NomClient->text(), "QUAIS");
    EXPECT_EQ(w.CTX_DatAff->text(), forms::dateText(QDate(2026, 11, 20)));
    EXPECT_DOUBLE_EQ(w.PcRemise_Client, 7.5);
    EXPECT_EQ(w.Categ_Client, "GR");
    ASSERT_EQ(f.codes(), (QStringList{"CABLE", "CHARN"}));
    forms::SpreadGrid *g = w.DBG_Detail;
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_Qte).toDouble(), 5.0);
    EXPECT_EQ(g->cellText(1, w.Col_LibArt), "Faisceau arrière");
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_PUnit).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_PUnit2).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_PCRemise).toDouble(), 10.0);
    EXPECT_EQ(g->cellText(1, w.Col_Unite), "U");
    EXPECT_EQ(g->cellText(1, w.Col_NumCmde), "CDE-7");
    EXPECT_EQ(g->cellValue(1, w.Col_DatCmde).toDate(), QDate(2026, 9, 30));
    EXPECT_EQ(g->cellValue(1, w.Col_DatLivr).toDate(), QDate(2026, 12, 20));
    EXPECT_EQ(g->cellValue(1, w.Col_NumLigAfs).toLongLong(),
              ctx()
                  .Db_Appli
                  ->scalar("SELECT TAFS_DETAIL_NUMLIG FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = 'S0901' "
                           "AND TAFS_DETAIL_CODART = 'CABLE'")
                  .toLongLong());
    // No price, discount, unit or dates: 0, 0 and empty cells.
    EXPECT_DOUBLE_EQ(g->cellValue(2, w.Col_Qte).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(g->cellValue(2, w.Col_PUnit).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(g->cellValue(2, w.Col_PUnit2).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(g->cellValue(2, w.Col_PCRemise).toDouble(), 0.0);
    for (int col : {w.Col_Unite, w.Col_NumCmde, w.Col_DatCmde, w.Col_DatLivr, w.Col_NumBL, w.Col_NumLig})
        EXPECT_TRUE(g->cellText(2, col).isEmpty()) << col;
    EXPECT_EQ(w.CTX_TotalBL->text(), montant(reference::Montant_Ligne(5, 12.5, 10)));
    EXPECT_EQ(w.DBD_TAFS_DETAIL->recordSourceParameters(), QVariantList{"S0901"});
}

// The job choice as a table: the site rule with and without multi-site stock, a second job
// replacing the first one's lines and edits, a typed number matching no job.
TEST(FBLIEntete, TheJobChoice)
{
    const QString aucune = "Aucune ligne a insérer pour cette affaire.";
    const QString site = "Cette affaire ne peut être utilisée, son site n'a pas été renseigné";
    struct Cas {
        const char *nom;
        bool multiSites;
        std::function<void(Fenetre &)> faire;
        QStringList messages, codes;
        QString numAff, resume;
    };
    const Cas cas[] = {
        {"a job without site under multi-site stock",
         true,
         [](Fenetre &f) {
             ASSERT_TRUE(f.choisir("S0902"));
             EXPECT_TRUE(f.w->DBC_BLI_NumAff->currentText().isEmpty());
             f.quitterCombo();
         },
         {site},
         {},
         "",
         ""},
        {"the same job without multi-site stock",
         false,
         [](Fenetre &f) {
             ASSERT_TRUE(f.choisir("S0902"));
             f.quitterCombo();
         },
         {},
         {"PLAQUE"},
         "S0902",
         "Plaques de plateau"},
        {"a second job replaces the first one's lines and edits",
         false,
         [](Fenetre &f) {
             ASSERT_TRUE(f.choisir("S0901"));
             f.quitterCombo();
             f.w->DBG_Detail->setCellValue(1, f.w->Col_Qte, 1.0);
             f.w->DBG_Detail->setCellText(2, f.w->Col_CodArt, "AUTRE");
             ASSERT_TRUE(f.choisir("S0902"));
             f.quitterCombo();
         },
         {},
         {"PLAQUE"},
         "S0902",
         "Plaques de plateau"},
        {"a typed number matching no job",
         false,
         [](Fenetre &f) {
             ASSERT_TRUE(f.choisir("S0901"));
             f.quitterCombo();
             f.w->DBC_BLI_NumAff->setEditText(QString());
             f.taper(f.w->DBC_BLI_NumAff, "X'9");
             f.quitterCombo();
             // The focus back on the combo, its list opened.
             EXPECT_EQ(QApplication::focusWidget(), f.w->DBC_BLI_NumAff);
             QTest::qWait(50);
             EXPECT_TRUE(f.w->DBC_BLI_NumAff->view()->isVisible());
             f.w->DBC_BLI_NumAff->hidePopup();
         },
         {aucune},
         {},
         "X'9",
         "Faisceaux de la flotte"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f;
        f.open();
        ctx().MultiSites = c.multiSites;
        f.creer();
        c.faire(f);
        EXPECT_EQ(f.messages(), c.messages);
        EXPECT_EQ(f.codes(), c.codes);
        EXPECT_EQ(f.w->CTX_BLI_NumAff->text(), c.numAff);
        EXPECT_EQ(f.w->CTX_Resume->text(), c.resume);
        if (!c.codes.isEmpty()) {
            EXPECT_DOUBLE_EQ(f.w->DBG_Detail->cellValue(1, f.w->Col_Qte).toDouble(), 2.0);
        }
        ctx().MultiSites = false;
    }
}

// A job with nothing left to deliver (all delivered, or no lines): the message once and the focus
// back on the combo; leaving it right away does nothing, leaving it again asks again.
TEST(FBLIEntete, AJobWithNothingLeft)
{
    for (const char *numero : {"S0903", "S0904"}) {
        SCOPED_TRACE(numero);
        Fenetre f;
        f.open();
        f.creer();
        ASSERT_TRUE(f.choisir(numero));
        f.quitterCombo();
        EXPECT_EQ(f.messages(), QStringList{"Aucune ligne a insérer pour cette affaire."});
        EXPECT_EQ(QApplication::focusWidget(), f.w->DBC_BLI_NumAff);
        EXPECT_EQ(f.w->DBG_Detail->maxRows(), 0);
        EXPECT_TRUE(ctx().Verrou_BLI_NumAff);
        f.quitterCombo();
        EXPECT_EQ(f.messages(), QStringList());
        EXPECT_FALSE(ctx().Verrou_BLI_NumAff);
        f.touche(f.w->DBC_BLI_NumAff, Qt::Key_Tab);
        EXPECT_EQ(f.messages(), QStringList{"Aucune ligne a insérer pour cette affaire."});
        ctx().Verrou_BLI_NumAff = false;
    }
}

// The job's data of a stored note: the last change date or the creation date; a customer gone
// leaves the name shown, no discount nor category, and the customers' record set on its first.
TEST(FBLIEntete, TheJobsDataOfANote)
{
    Fenetre f;
    f.open();
    FBLI &w = *f.w;
    f.ouvrirNote("BLA000011");
    EXPECT_EQ(w.CTX_DatAff->text(), forms::dateText(QDate(2026, 11, 20)));
    EXPECT_EQ(w.CTX_CodCli->text(), "CLI-BL");
    EXPECT_EQ(w.CTX_RSClient->text(), "Carrosserie des Quais");
    EXPECT_DOUBLE_EQ(w.PcRemise_Client, 7.5);
    // Showing the note changed nothing of it.
    EXPECT_FALSE(w.CTX_TBLI_NomClient->dataChanged());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    f.ouvrirNote("BLA000014");
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(w.CTX_DatAff->text(), forms::dateText(QDate(2026, 10, 3)));
    EXPECT_EQ(w.CTX_CodCli->text(), "PARTI");
    EXPECT_EQ(w.CTX_RSClient->text(), "QUAIS");
    EXPECT_DOUBLE_EQ(w.PcRemise_Client, 0.0);
    EXPECT_TRUE(w.Categ_Client.isEmpty());
    const auto premier = ctx().Db_Appli->openTable("TCLI", db::OpenMode::ReadOnly);
    premier->setIndex("PrimaryKey");
    premier->moveFirst();
    EXPECT_EQ(ctx().Rs_TCLI->text("TCLI_CODE"), premier->text("TCLI_CODE"));
}

// The reload of a note's lines as a table: every line invoiced, an invoiced return, no line, a
// line not invoiced, a return not invoiced. A stored line keeps its article; the invoiced mark
// of a return may be ticked.
TEST(FBLIEntete, TheLinesOfANote)
{
    const struct {
        const char *numero;
        int lignes;
        bool toutFacture;
    } cas[] = {{"BLA000011", 2, true},
               {"BLA000013", 1, true},
               {"BLA000015", 0, true},
               {"BLA000014", 1, false},
               {"BLA000016", 1, false}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.numero);
        Fenetre f;
        f.open();
        FBLI &w = *f.w;
        w.Tout_Facture = false;
        f.ouvrirNote(c.numero);
        ASSERT_EQ(w.DBG_Detail->maxRows(), c.lignes);
        EXPECT_EQ(w.Tout_Facture, c.toutFacture);
        for (int row = 1; row <= c.lignes; ++row) {
            const bool retour = w.DBG_Detail->cellValue(row, w.Col_Qte).toDouble() < 0;
            EXPECT_TRUE(w.DBG_Detail->cellLocked(row, w.Col_CodArt));
            for (int col : {w.Col_Qte, w.Col_PUnit, w.Col_LibArt})
                EXPECT_EQ(w.DBG_Detail->cellLocked(row, col), c.toutFacture) << row << "," << col;
            EXPECT_EQ(w.DBG_Detail->cellLocked(row, w.Col_Facture), !retour);
            EXPECT_EQ(w.DBG_Detail->cellValue(row, w.Col_QteInit), w.DBG_Detail->cellValue(row, w.Col_Qte));
            EXPECT_EQ(w.DBG_Detail->cellValue(row, w.Col_PUnit2), w.DBG_Detail->cellValue(row, w.Col_PUnit));
        }
        if (c.lignes > 0) {
            EXPECT_EQ(w.DBG_Detail->activeRow(), 1);
            EXPECT_EQ(w.DBG_Detail->activeCol(), w.Col_Qte);
        }
        EXPECT_FALSE(w.DBG_Detail->changeMade());
        EXPECT_EQ(w.DBD_TAFS_DETAIL->recordSourceParameters(), QVariantList{w.CTX_BLI_NumAff->text()});
        EXPECT_EQ(w.CTX_TotalBL->text(), montant(10 + [&] {
                      double t = 0;
                      for (int row = 1; row <= c.lignes; ++row)
                          t += w.DBG_Detail->cellValue(row, w.Col_Total).toDouble();
                      return t;
                  }()));
    }
    // A change not yet taken keeps the grid as it is.
    Fenetre f;
    f.open();
    f.ouvrirNote("BLA000011");
    f.w->DBG_Detail->setCellText(1, f.w->Col_LibArt, "Modifié");
    f.w->DBG_Detail->setChangeMade(true);
    f.w->refresh_sources();
    EXPECT_EQ(f.w->DBG_Detail->cellText(1, f.w->Col_LibArt), "Modifié");
}

// The header fields' keys and checks, each as the user types it.
TEST(FBLIEntete, TheHeaderFields)
{
    Fenetre f;
    f.open();
    FBLI &w = *f.w;
    // Enter in the empty job combo while creating beeps and keeps the focus.
    f.creer();
    f.touche(w.DBC_BLI_NumAff, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.DBC_BLI_NumAff);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(f.choisir("S0901"));
    f.quitterCombo();
    // F4 in the locked date box opens no picker.
    ASSERT_TRUE(w.CTX_BLI_DatBL->isReadOnly());
    f.touche(w.CTX_BLI_DatBL, Qt::Key_F4);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(ctx().Calendrier_Actif);
    // The carriage and the parcels left blank hold 0, the total follows the carriage typed
    // with a comma or a point.
    const double lignes = reference::Montant_Ligne(5, 12.5, 10);
    for (const char *port : {"12,5", "12.5"}) {
        w.CTX_TBLI_FraisPort->clear();
        f.taper(w.CTX_TBLI_FraisPort, port);
        w.CTX_TBLI_FraisPort->setText(port);
        f.touche(w.CTX_TBLI_FraisPort, Qt::Key_Tab);
        EXPECT_EQ(w.CTX_TotalBL->text(), montant(lignes + 12.5)) << port;
    }
    for (forms::TextBox *champ : {w.CTX_TBLI_FraisPort, w.CTX_BLI_NbrColis}) {
        champ->clear();
        f.touche(champ, Qt::Key_Tab);
        EXPECT_EQ(champ->text(), "0");
    }
    EXPECT_EQ(w.CTX_TotalBL->text(), montant(lignes));
    // Enter in the weight moves on and puts the grid on its first open cell.
    w.DBG_Detail->setActiveCell(2, w.Col_Qte);
    f.touche(w.CTX_BLI_Poids, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w.CTX_BLI_Poids);
    EXPECT_EQ(w.DBG_Detail->activeRow(), 1);
    EXPECT_EQ(w.DBG_Detail->activeCol(), w.Col_CodArt);
    // Enter in the notes goes to the shipping mode; Escape there empties it.
    f.touche(w.CTX_BLI_Notes, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.DBC_TBLI_ModExp);
    for (forms::DataCombo *combo : {w.DBC_TBLI_ModExp, w.DBC_TBLI_Transporteur}) {
        ASSERT_GT(combo->count(), 0);
        combo->setCurrentIndex(0);
        f.touche(combo, Qt::Key_Escape);
        EXPECT_TRUE(combo->currentText().isEmpty());
        EXPECT_TRUE(combo->boundText().isNull());
    }
    // The focus traps around the grid give it the focus.
    for (forms::TextBox *piege : {w.CTX_DEB1, w.CTX_FIN1}) {
        w.CTX_BLI_Notes->setFocus();
        piege->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(w.DBG_Detail->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == w.DBG_Detail);
    }
    EXPECT_EQ(f.messages(), QStringList());

    // On a stored note the date is open: an impossible date is refused and keeps the focus, a
    // date is written as the workstation writes it.
    QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
    f.ouvrirNote("BLA000014");
    ASSERT_FALSE(w.CTX_BLI_DatBL->isReadOnly());
    w.CTX_BLI_DatBL->clear();
    f.taper(w.CTX_BLI_DatBL, "31/02/2026");
    f.touche(w.CTX_BLI_DatBL, Qt::Key_Tab);
    EXPECT_EQ(f.messages(), QStringList{"Date incorrecte"});
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_BLI_DatBL);
    w.CTX_BLI_DatBL->clear();
    f.taper(w.CTX_BLI_DatBL, "3/1/2026");
    f.touche(w.CTX_BLI_DatBL, Qt::Key_Tab);
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(w.CTX_BLI_DatBL->text(), forms::dateText(QDate(2026, 1, 3)));
}

// The total and the weight as tables over the grid's lines: hidden rows and empty codes count
// in neither; an article gone or without weight stops the weight, which keeps its text.
TEST(FBLIEntete, TheTotalAndTheWeight)
{
    using Lignes = QList<std::tuple<QString, double, double>>;
    const struct {
        const char *nom;
        Lignes lignes;
        QList<int> cachees;
        QString total, poids;
        QStringList messages;
    } cas[] = {
        {"no line", {}, {}, montant(0), "0", {}},
        {"two lines",
         {{"CABLE", 2, 25}, {"CHARN", 10, 30.5}},
         {},
         montant(55.5),
         core::Format_Nombre(9, "# ### ##0.000").trimmed(),
         {}},
        {"a hidden row and an empty code",
         {{"CABLE", 2, 25}, {"VIS", 5, 100}, {"", 4, 1000}},
         {2},
         montant(25),
         core::Format_Nombre(5, "# ### ##0.000").trimmed(),
         {}},
        {"a heavy load",
         {{"CABLE", 493.8, 1}},
         {},
         montant(1),
         core::Format_Nombre(1234.5, "# ### ##0.000").trimmed(),
         {}},
        {"an article gone",
         {{"CABLE", 2, 25}, {"VIS", 5, 100}},
         {},
         montant(125),
         "ancien",
         {"L'article <VIS> n'existe plus !"}},
        {"an article without weight",
         {{"CABLE", 2, 25}, {"PLAQUE", 1, 40}},
         {},
         montant(65),
         "ancien",
         {"Proc. FBLI/cmd_poids : Le poids de l'article <PLAQUE> n'est pas renseigné (5)"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f;
        f.open();
        f.creer();
        FBLI &w = *f.w;
        f.lignes(c.lignes);
        for (int row : c.cachees)
            w.DBG_Detail->setRowHidden(row, true);
        w.CTX_TBLI_FraisPort->clear();
        w.calcul_total();
        EXPECT_EQ(w.CTX_TotalBL->text(), c.total);
        w.CTX_BLI_Poids->setText("ancien");
        f.clic(w.Cmd_Poids);
        EXPECT_EQ(w.CTX_BLI_Poids->text(), c.poids);
        EXPECT_EQ(f.messages(), c.messages);
        if (c.messages.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), w.CTX_BLI_Poids);
            // The weight written is a number the box and the note's field take back.
            QTest::keyClick(w.CTX_BLI_Poids, Qt::Key_Tab);
            EXPECT_EQ(f.messages(), QStringList());
            EXPECT_NE(QApplication::focusWidget(), w.CTX_BLI_Poids);
            EXPECT_DOUBLE_EQ(w.CTX_BLI_Poids->fieldValue(db::FieldType::Double).toDouble(),
                             forms::parseNumber(c.poids).value_or(-1));
        }
    }
}

// The job and customer buttons hand the job or the customer to their window, which the window's
// next activation returns from on the record tab; without a customer the button does nothing.
TEST(FBLIEntete, TheJobAndCustomerButtons)
{
    Fenetre f;
    f.open();
    FBLI &w = *f.w;
    EXPECT_EQ(w.Cmd_Poids->text(), "Ca&lcul");
    EXPECT_EQ(w.Cmd_Poids->toolTip(), "Calculer le poids");
    EXPECT_EQ(w.CMD_CLIENT->toolTip(), "Consultation de la fiche clients");
    EXPECT_EQ(w.Cmd_Images->toolTip(), "Images liées à l'affaire");
    EXPECT_FALSE(w.Cmd_EnCours->isEnabled());
    f.ouvrirNote("BLA000011");
    f.clic(w.CMD_AFFAIRE);
    EXPECT_TRUE(w.Retour_Affaire);
    auto *job = qobject_cast<standard_jobs::FAFFSTD *>(QApplication::activeWindow());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *j = qobject_cast<standard_jobs::FAFFSTD *>(top); j && j->isVisible())
                job = j;
        return job != nullptr;
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return job->CTX_AFF_Numaff->text() == "S0901"; }));
    job->hide();
    QApplication::setActiveWindow(&w);
    w.Form_Activate();
    EXPECT_FALSE(w.Retour_Affaire);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);

    f.clic(w.CMD_CLIENT);
    EXPECT_TRUE(w.Retour_Client);
    customers::FCLIVSK *client = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<customers::FCLIVSK *>(top); c && c->isVisible())
                client = c;
        return client != nullptr;
    }));
    client->hide();
    QApplication::setActiveWindow(&w);
    w.Form_Activate();
    EXPECT_FALSE(w.Retour_Client);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);

    // A note being created has no customer yet.
    f.creer();
    ctx().Appel_CodeCli.clear();
    f.clic(w.CMD_CLIENT);
    EXPECT_FALSE(w.Retour_Client);
    EXPECT_TRUE(ctx().Appel_CodeCli.isEmpty());
}

// The remaining deliveries: TMP_ENCOURS holds every job line still to deliver, the earlier rows
// gone, with the customer and the physical stock.
TEST(FBLIEntete, TheRemainingDeliveries)
{
    Fenetre f;
    f.open();
    ctx().Db_Loc->execute("INSERT INTO TMP_ENCOURS (Numaff) VALUES ('ANCIEN')");
    ASSERT_TRUE(f.w->Cmd_EnCours_Click());
    EXPECT_EQ(f.messages(), QStringList());
    const db::ResultRows rows = ctx().Db_Loc->readRows(
        "SELECT Numaff, Codart, QteReste FROM TMP_ENCOURS WHERE Numaff LIKE 'S09%' ORDER BY Codart");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_ENCOURS WHERE Numaff = 'ANCIEN'").toInt(), 0);
    const QStringList attendus{"CABLE", "CHARN", "JOINT", "PLAQUE"};
    const double restes[] = {5, 6, 4, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows.value(i, "Codart").toString(), attendus.at(i));
        EXPECT_DOUBLE_EQ(rows.value(i, "QteReste").toDouble(), restes[i]);
    }
}

// The document base on the note's number; a note being created starts nothing.
TEST(FBLIEntete, TheDocumentBase)
{
    Fenetre f;
    const QString args = f.fam.root() + "quillomar.txt";
    const QString viewer = f.fam.root() + "quillomar factice.sh";
    ecrireScript(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + args.toUtf8() + ".tmp\"\nmv \"" +
                             args.toUtf8() + ".tmp\" \"" + args.toUtf8() + "\"\nexec sleep 60\n");
    core::setReglage(QString::fromLatin1(ui::cleProgrammeLiensDoc), viewer);
    f.open();
    f.creer();
    f.clic(f.w->Cmd_Images);
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(args));
    QTest::mouseClick(f.w->Cmd_Annul, Qt::LeftButton);
    f.ouvrirNote("BLA000012");
    f.clic(f.w->Cmd_Images);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(args); }, 10000));
    EXPECT_EQ(QString::fromUtf8(lire(args)).split('\n', Qt::SkipEmptyParts),
              (QStringList{ctx().Rep_Stock, "ZURK-BLSTD", "BLA000012"}));
    EXPECT_EQ(f.messages(), QStringList());
}

// Review as a table: on the list tab nothing, while creating the focus on the combo, a note
// without document the message, a document opened as it lies or, read-only, as a copy.
TEST(FBLIEntete, ReviewingTheSavedDocument)
{
    for (const bool lecture : {false, true}) {
        SCOPED_TRACE(lecture ? "read-only" : "read-write");
        Fenetre f;
        const QString montres = f.fam.root() + "montres.txt";
        const QString programme = f.fam.root() + "traitement.sh";
        ecrireScript(programme, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" +
                                    montres.toUtf8() + "\"; done\n");
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), programme);
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        if (lecture)
            f.lectureSeule();
        f.open();
        FBLI &w = *f.w;
        // The list tab: nothing.
        f.clic(w.Cmd_Voir);
        EXPECT_EQ(w.SST_Onglet->tab(), 0);
        EXPECT_EQ(f.messages(), QStringList());
        if (!lecture) {
            f.creer();
            f.clic(w.Cmd_Voir);
            EXPECT_EQ(QApplication::focusWidget(), w.DBC_BLI_NumAff);
            EXPECT_EQ(f.messages(), QStringList());
            QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        }
        f.ouvrirNote("BLA000012");
        f.clic(w.Cmd_Voir);
        EXPECT_EQ(f.messages(), QStringList{"L'édition du BL n'a pas été effectuée."});
        const QString stocke = ui::Rech_Doc(ctx().Rep_Appli, "A000012.BLI");
        wordtest::DocxBuilder b;
        b.body = wordtest::p(wordtest::r("Bon de livraison 12"));
        b.write(stocke);
        const QByteArray avant = lire(stocke);
        f.clic(w.Cmd_Voir);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(montres); }, 10000));
        const QFileInfo montre(QString::fromUtf8(lire(montres)).split('\n', Qt::SkipEmptyParts).value(0));
        if (lecture) {
            EXPECT_NE(montre.absoluteFilePath(), QFileInfo(stocke).absoluteFilePath());
            EXPECT_FALSE(montre.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
        } else {
            EXPECT_EQ(montre.absoluteFilePath(), QFileInfo(stocke).absoluteFilePath());
        }
        EXPECT_EQ(lire(stocke), avant);
        EXPECT_EQ(f.messages(), QStringList());
        QFile::remove(stocke);
    }
}

// The demo: Add and its harness job propose the harnesses left after three notes and a return (not
// the wedges delivered in full, nor the line on hold) with the total, the weight button weighs
// them, and a job without site is refused under the demo's multi-site stock.
TEST(FBLIEntete, TheDemoJobs)
{
    Fenetre f(true);
    // Every demo job has its site: this copy takes one's away.
    ctx().Db_Appli->execute("UPDATE TAFS SET TAFS_Site = NULL WHERE TAFS_LIBOPE = 'Faisceau de remorque'");
    f.open();
    FBLI &w = *f.w;
    ASSERT_TRUE(ctx().MultiSites);
    f.creer();
    const QString harnais = ctx()
                                .Db_Appli
                                ->scalar("SELECT TAFS_NUMAFF FROM TAFS WHERE TAFS_LIBOPE = "
                                         "'Faisceaux et cales de plateaux'")
                                .toString();
    ASSERT_TRUE(f.choisir(harnais));
    f.quitterCombo();
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_EQ(f.codes(), QStringList{"FAISC-AR"});
    EXPECT_DOUBLE_EQ(w.DBG_Detail->cellValue(1, w.Col_Qte).toDouble(), 6.0);
    EXPECT_EQ(w.CTX_TotalBL->text(), montant(6 * 45.0));
    f.clic(w.Cmd_Poids);
    EXPECT_EQ(w.CTX_BLI_Poids->text(), core::Format_Nombre(6 * 1.8, "# ### ##0.000").trimmed());
    const QString sansSite = ctx()
                                 .Db_Appli
                                 ->scalar("SELECT TAFS_NUMAFF FROM TAFS WHERE TAFS_LIBOPE = "
                                          "'Faisceau de remorque'")
                                 .toString();
    ASSERT_TRUE(f.choisir(sansSite));
    EXPECT_EQ(f.messages(),
              QStringList{"Cette affaire ne peut être utilisée, son site n'a pas été renseigné"});
    const QString livree = ctx()
                               .Db_Appli
                               ->scalar("SELECT TAFS_NUMAFF FROM TAFS WHERE TAFS_LIBOPE = "
                                        "'Cales de caisse'")
                               .toString();
    ASSERT_TRUE(f.choisir(livree));
    f.quitterCombo();
    EXPECT_EQ(f.messages(), QStringList{"Aucune ligne a insérer pour cette affaire."});
}

// The grid entered, as a table: no job yet, a job without lines (a first line to type, none for a
// read-only profile), a note of invoiced lines (the first open cell, or a new line when every row
// is shut), a stored note whose code is the active column (the label instead).
TEST(FBLIEntete, EnteringTheGrid)
{
    const struct {
        const char *nom;
        bool lecture;
        std::function<void(Fenetre &)> avant;
        int lignes, ligne, colonne;
        QStringList messages;
    } cas[] = {
        {"creating, no job",
         false,
         [](Fenetre &f) { f.creer(); },
         0,
         -1,
         -1,
         {"Vous devez d'abord saisir l'affaire souhaitée"}},
        {"a job without lines",
         false,
         [](Fenetre &f) {
             f.creer();
             ASSERT_TRUE(f.choisir("S0904"));
             f.quitterCombo();
         },
         1,
         1,
         2,
         {}},
        {"a note without lines, read-only",
         true,
         [](Fenetre &f) { f.ouvrirNote("BLA000015"); },
         0,
         -1,
         -1,
         {}},
        {"an invoiced note, every row shut",
         false,
         [](Fenetre &f) { f.ouvrirNote("BLA000011"); },
         3,
         3,
         2,
         {}},
        {"an invoiced return", false, [](Fenetre &f) { f.ouvrirNote("BLA000013"); }, 1, 1, 16, {}},
        {"a stored note on its code",
         false,
         [](Fenetre &f) {
             f.ouvrirNote("BLA000014");
             f.w->DBG_Detail->setActiveCell(1, f.w->Col_CodArt);
         },
         1,
         1,
         3,
         {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f;
        if (c.lecture)
            f.lectureSeule();
        f.open();
        FBLI &w = *f.w;
        c.avant(f);
        f.messages();
        w.CTX_BLI_Notes->setFocus();
        // Tab from the notes reaches the trap before the grid.
        w.CTX_DEB1->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(f.messages(), c.messages);
        EXPECT_EQ(w.DBG_Detail->maxRows(), c.lignes);
        if (c.ligne > 0) {
            EXPECT_EQ(w.DBG_Detail->activeRow(), c.ligne);
            EXPECT_EQ(w.DBG_Detail->activeCol(), c.colonne);
        }
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), w.DBC_BLI_NumAff);
        }
        EXPECT_EQ(w.DBG_Detail->editModePermanent(), !c.lecture);
    }
}

// The cells typed, as a table over one new note of job S0901 (its cable and hinge proposed) and a
// hinge line typed by hand: the band prices of the hand line across a band, within one, beyond the
// last; the job line never re-priced; the floor price below, at and without a floor; the blank
// discount; the invoiced mark following the quantity's sign; each line's amount and the total.
TEST(FBLIEntete, TypingTheLinesCells)
{
    Fenetre f;
    f.open();
    f.creer();
    FBLI &w = *f.w;
    ASSERT_TRUE(f.choisir("S0901"));
    f.quitterCombo();
    forms::SpreadGrid *g = w.DBG_Detail;
    ASSERT_EQ(g->maxRows(), 2);
    g->setMaxRows(3);
    g->setCellText(3, w.Col_CodArt, "CHARN");
    g->setCellValue(3, w.Col_PCRemise, 0.0);
    f.messages();
    // The cell entered as the user enters it, then typed.
    const auto saisir = [&](int row, int col, const QString &text) {
        g->setFocus();
        g->setActiveCell(row == 1 ? 2 : 1, w.Col_LibArt);
        QTableView *v = g->view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->model()->index(row - 1, col - 1)).center());
        EXPECT_EQ(g->activeRow(), row);
        EXPECT_TRUE(g->typeCellText(row, col, text));
    };
    const struct {
        const char *nom;
        int row, col;
        const char *texte;
        double prix, prix2;
        QString bande;
        QStringList messages;
    } cas[] = {
        {"a hand line in the first band", 3, 4, "5", 0.9, 1.0, "Par tranche de " + forms::numberText(10), {}},
        {"within the same band", 3, 4, "8", 0.9, 1.0, "", {}},
        {"across the band's ceiling", 3, 4, "20", 0.7, 0.8, "Par tranche de " + forms::numberText(50), {}},
        {"beyond the last band", 3, 4, "100", 0.7, 0.8, "", {}},
        {"a return", 3, 4, "-1", 0.9, 1.0, "Par tranche de " + forms::numberText(10), {}},
        {"the job line is never re-priced", 2, 4, "20", 0.0, 0.0, "", {}},
        {"below the floor", 1, 6, "10", 11.0, 12.5, "", {"Prix plancher : " + forms::numberText(11)}},
        {"at the floor", 1, 6, "11", 11.0, 12.5, "", {}},
        {"no floor", 3, 6, "0.5", 0.5, 1.0, "", {}},
        {"a blank discount", 1, 7, "", 11.0, 12.5, "", {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        saisir(c.row, c.col, QString::fromLatin1(c.texte));
        EXPECT_EQ(f.messages(), c.messages);
        EXPECT_DOUBLE_EQ(g->cellValue(c.row, w.Col_PUnit).toDouble(), c.prix);
        EXPECT_DOUBLE_EQ(g->cellValue(c.row, w.Col_PUnit2).toDouble(), c.prix2);
        EXPECT_EQ(w.CTX_QTEDISP->isVisible() ? w.CTX_QTEDISP->text() : QString(), c.bande);
        EXPECT_TRUE(g->changeMade());
        const double qte = g->cellValue(c.row, w.Col_Qte).toDouble();
        EXPECT_EQ(g->cellLocked(c.row, w.Col_Facture), qte >= 0);
        if (c.col == w.Col_PCRemise) {
            EXPECT_EQ(g->cellValue(c.row, w.Col_PCRemise).toDouble(), 0.0);
            EXPECT_FALSE(g->cellText(c.row, w.Col_PCRemise).isEmpty());
        }
        double total = 0;
        for (int row = 1; row <= g->maxRows(); ++row) {
            const double montant = reference::Montant_Ligne(g->cellValue(row, w.Col_Qte).toDouble(),
                                                            g->cellValue(row, w.Col_PUnit).toDouble(),
                                                            g->cellValue(row, w.Col_PCRemise).toDouble());
            EXPECT_DOUBLE_EQ(g->cellValue(row, w.Col_Total).toDouble(), montant) << row;
            total += montant;
        }
        EXPECT_EQ(w.CTX_TotalBL->text(), montant(total));
    }
}

// Leaving rows: the spare empty last row goes, an emptied row among the lines stays.
TEST(FBLIEntete, LeavingAnEmptyRow)
{
    Fenetre f;
    f.open();
    f.creer();
    FBLI &w = *f.w;
    ASSERT_TRUE(f.choisir("S0901"));
    f.quitterCombo();
    forms::SpreadGrid *g = w.DBG_Detail;
    g->setMaxRows(3);
    g->setFocus();
    g->setActiveCell(3, w.Col_CodArt);
    QTest::keyClick(g->view(), Qt::Key_Up);
    EXPECT_EQ(g->maxRows(), 2);
    g->setCellText(1, w.Col_CodArt, QString());
    g->setActiveCell(1, w.Col_LibArt);
    QTest::keyClick(g->view(), Qt::Key_Down);
    EXPECT_EQ(g->maxRows(), 2);
    EXPECT_EQ(g->activeRow(), 2);
}

// The article code typed on a new line, as a table: an existing code (its blank second label, its
// prices, unit, the customer's discount, the available quantity), a second label, an unknown code
// opening the list at the nearest code and refusing to be left until a code is chosen there, an
// article gone from the list.
TEST(FBLIEntete, TypingAnArticleCode)
{
    Fenetre f;
    f.open();
    f.creer();
    FBLI &w = *f.w;
    ASSERT_TRUE(f.choisir("S0904"));
    f.quitterCombo();
    f.messages();
    forms::SpreadGrid *g = w.DBG_Detail;
    g->setFocus();
    ASSERT_EQ(g->maxRows(), 1);
    ASSERT_TRUE(g->typeCellText(1, w.Col_CodArt, "CABLE"));
    EXPECT_EQ(g->cellText(1, w.Col_LibArt), "Faisceau arrière");
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_PUnit).toDouble(), 13.0);
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_PUnit2).toDouble(), 14.0);
    EXPECT_EQ(g->cellText(1, w.Col_Unite), "U");
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_PCRemise).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_Qte).toDouble(), 0.0);
    EXPECT_EQ(w.CTX_QTEDISP->text(), "Quantité disponible : " + forms::numberText(42));
    EXPECT_TRUE(w.CTX_QTEDISP->isVisible());
    EXPECT_EQ(g->activeCol(), w.Col_Qte);
    EXPECT_FALSE(w.Code_A_Controler);
    EXPECT_FALSE(w.FRM1_ListeArti->isVisible());

    g->setMaxRows(2);
    ASSERT_TRUE(g->typeCellText(2, w.Col_CodArt, "CHARN"));
    EXPECT_EQ(g->cellText(2, w.Col_LibArt), "Charnière inox");

    // An unknown code: the list at the nearest code; the code cannot be left.
    g->setMaxRows(3);
    ASSERT_TRUE(g->typeCellText(3, w.Col_CodArt, "CAB"));
    EXPECT_TRUE(w.FRM1_ListeArti->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.DBG_ListeArti->view());
    EXPECT_EQ(w.DBG_ListeArti->cellText(w.DBG_ListeArti->activeRow(), 1), "CABLE");
    EXPECT_TRUE(w.Code_A_Controler);
    bool refuse = false;
    w.DBG_Detail_LeaveCell(3, w.Col_CodArt, 3, w.Col_LibArt, &refuse);
    EXPECT_TRUE(refuse);
    QTest::keyClick(w.DBG_ListeArti->view(), Qt::Key_Return);
    EXPECT_FALSE(w.FRM1_ListeArti->isVisible());
    EXPECT_EQ(g->cellText(3, w.Col_CodArt), "CABLE");
    EXPECT_EQ(g->activeRow(), 3);
    EXPECT_EQ(g->activeCol(), w.Col_Qte);
    EXPECT_EQ(f.messages(), QStringList());

    // An article gone since the list was read.
    g->setMaxRows(4);
    ASSERT_TRUE(g->typeCellText(4, w.Col_CodArt, "CHA"));
    ASSERT_TRUE(w.FRM1_ListeArti->isVisible());
    ASSERT_EQ(w.DBG_ListeArti->cellText(w.DBG_ListeArti->activeRow(), 1), "CHARN");
    ctx().Db_Stock->execute("DELETE FROM TARTI WHERE TARTI_CODART = 'CHARN'");
    QTest::keyClick(w.DBG_ListeArti->view(), Qt::Key_Return);
    EXPECT_EQ(f.messages(), QStringList{"L'article <CHARN> n'existe plus"});
    EXPECT_TRUE(w.FRM1_ListeArti->isVisible());
    QTest::keyClick(w.DBG_ListeArti->view(), Qt::Key_Escape);
    EXPECT_FALSE(w.FRM1_ListeArti->isVisible());
}

// The grid's keys: Enter on the last line's discount opens a line only after a code; F4 opens the
// article list on the code and swaps the two sale prices on the price, twice back.
TEST(FBLIEntete, TheGridsKeys)
{
    Fenetre f;
    f.open();
    f.creer();
    FBLI &w = *f.w;
    ASSERT_TRUE(f.choisir("S0901"));
    f.quitterCombo();
    forms::SpreadGrid *g = w.DBG_Detail;
    ASSERT_EQ(g->maxRows(), 2);
    g->setFocus();
    g->setActiveCell(2, w.Col_PCRemise);
    QTest::keyClick(g->view(), Qt::Key_Return);
    ASSERT_EQ(g->maxRows(), 3);
    g->setActiveCell(3, w.Col_PCRemise);
    QTest::keyClick(g->view(), Qt::Key_Return);
    EXPECT_EQ(g->maxRows(), 3);
    g->setCellValue(1, w.Col_PUnit2, 14.0);
    g->setActiveCell(1, w.Col_PUnit);
    QTest::keyClick(g->view(), Qt::Key_F4);
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_PUnit).toDouble(), 14.0);
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_PUnit2).toDouble(), 12.5);
    QTest::keyClick(g->view(), Qt::Key_F4);
    EXPECT_DOUBLE_EQ(g->cellValue(1, w.Col_PUnit).toDouble(), 12.5);
    g->setActiveCell(3, w.Col_CodArt);
    QTest::keyClick(g->view(), Qt::Key_F4);
    EXPECT_TRUE(w.FRM1_ListeArti->isVisible());
    EXPECT_EQ(w.Ligne_Article, 3);
    EXPECT_EQ(f.messages(), QStringList());
}

// Deleting selected lines as a table: three rows with one invoiced (the two others go), Cancel
// (nothing goes), only invoiced rows (a beep, no question), a stored line kept for its own part.
TEST(FBLIEntete, DeletingSelectedLines)
{
    const struct {
        const char *nom;
        QList<int> choisies;
        QMessageBox::StandardButton reponse;
        QStringList restent, messages;
    } cas[] = {
        {"three rows, one invoiced", {1, 2, 3}, QMessageBox::Ok, {"B", "D"}, {"Confirmation"}},
        {"cancelled", {1, 3}, QMessageBox::Cancel, {"A", "B", "C", "D"}, {"Confirmation"}},
        {"only invoiced rows", {2}, QMessageBox::Ok, {"A", "B", "C", "D"}, {}},
        // Row 4 names a stored line the database no longer holds: nothing to reverse, it goes.
        {"a stored line gone", {3, 4}, QMessageBox::Ok, {"A", "B"}, {"Confirmation"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f;
        f.open();
        f.creer();
        FBLI &w = *f.w;
        forms::SpreadGrid *g = w.DBG_Detail;
        g->setMaxRows(4);
        for (int row = 1; row <= 4; ++row) {
            g->setCellText(row, w.Col_CodArt, QString(QChar('A' + row - 1)));
            g->setCellValue(row, w.Col_Total, 10.0 * row);
        }
        g->setCellValue(2, w.Col_Facture, true);
        g->setCellValue(4, w.Col_NumLig, 77);
        g->setFocus();
        g->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
        for (int row : c.choisies)
            g->setRowSelected(row, true);
        forms::testing::queueAnswer(c.reponse);
        QTest::keyClick(g->view(), Qt::Key_Delete);
        EXPECT_EQ(f.codes(), c.restent);
        EXPECT_EQ(f.messages(), c.messages);
        EXPECT_TRUE(g->selectedRows().isEmpty());
        double total = 0;
        for (const QString &code : c.restent)
            total += 10.0 * (code.at(0).unicode() - 'A' + 1);
        EXPECT_EQ(w.CTX_TotalBL->text(), montant(total));
    }
}
