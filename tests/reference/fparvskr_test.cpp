// The general-parameter window driven offscreen on a demo family: the number series, the save's
// refusals and question, the later years' counters written with the record or not at all, the
// globals reloaded, Quit over pending edits, rights, the menu item.
#include "modal.h"
#include "appli.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "core/settings.h"
#include "forms/boundwidgets.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "reference/codetables.h"
#include "reference/fparvskr.h"
#include "reference/referenceservices.h"
#include "desktop/twips.h"
#include "ui/menulighting.h"
#include "testsupport.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

using core::ctx;
using reference::FPARVSKR;

namespace {

const QString kQuestion = "Confirmer l'enregistrement des paramètres";
const QString kQuitRefused = "Enregistrez ou annulez d'abord votre saisie.";
const int kYear = QDate::currentDate().year();
QString year(int offset)
{
    return QString::number(kYear + offset);
}

struct Window {
    std::unique_ptr<AppliFamily> fam;
    std::unique_ptr<FPARVSKR> w;

    explicit Window(db::Engine engine = db::Engine::SQLite)
        : fam(std::make_unique<AppliFamily>(engine))
    {
        reference::init_tables();
        core::init_paramg();
        forms::testing::reset();
    }
    ~Window()
    {
        w.reset();
        forms::testing::reset();
    }
    void open()
    {
        w = std::make_unique<FPARVSKR>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
    }
    // What the user types over the whole text of a box, then Tab to leave it.
    void type(QLineEdit *box, const QString &text, bool leave = true)
    {
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
        if (leave)
            QTest::keyClick(box, Qt::Key_Tab);
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Save answered Yes (or No); returns the texts shown.
    QStringList save(QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        forms::testing::reset();
        forms::testing::queueAnswer(answer);
        w->Cmd_Update_Click();
        settle();
        return forms::testing::shownMessages();
    }
    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        return fam->appli().scalar(sql, params);
    }
    // Each TSEQ row as "year letter custom standard", in key order.
    QStringList counters()
    {
        QStringList rows;
        auto rs = fam->appli().openRecordset("SELECT * FROM TSEQ ORDER BY TSEQ_Annee");
        for (; !rs->eof(); rs->moveNext())
            rows << QString("%1 %2 %3 %4")
                        .arg(rs->text("TSEQ_Annee"), rs->text("TSEQ_LettreAnnee"))
                        .arg(rs->toInt("TSEQ_NumCourAffFAB"))
                        .arg(rs->toInt("TSEQ_NumCourAffSTD"));
        return rows;
    }
};

using testsupport::whenModal;

} // namespace

TEST(GeneralParameterRules, FirstStandardNumberAndTheCustomSeries)
{
    const struct {
        const char *typed;
        int start; // -1: refused
        const char *lastCustom;
    } cases[] = {{"6000", 6000, "5999"}, {"0", 0, ""},     {"1", 1, "0"},   {"9999", 9999, "9998"},
                 {"0042", 42, "41"},     {"-1", -1, ""},   {"12a", -1, ""}, {"", -1, ""},
                 {"1.5", -1, ""},        {"10000", -1, ""}};
    for (const auto &c : cases) {
        const std::optional<int> start = reference::debutSerieStandard(c.typed);
        EXPECT_EQ(start.value_or(-1), c.start) << c.typed;
        if (start) {
            EXPECT_EQ(reference::finSerieSurMesure(*start), c.lastCustom) << c.typed;
        }
    }
}

TEST(GeneralParameterRules, InvoiceSequencesCompareTheirTextsWithZero)
{
    const QString continuous =
        "Les séquences différentiées ne sont applicable qu'en numérotation continue sur l'année";
    const QString incoherent = "Incohérence dans les séquences de facturation";
    const struct {
        bool numContinue;
        const char *seq2, *seq3;
        QString refusal; // empty: accepted
    } cases[] = {
        {false, "0", "0", {}},          {false, "12000", "0", continuous},
        {true, "12000", "0", {}},       {true, "0", "30000", incoherent},
        {true, "30000", "12000", {}}, // starts not compared
        {false, "00", "0", continuous}, {true, "0", "00", incoherent},
        {true, "00", "0", {}},
    };
    for (const auto &c : cases) {
        const auto refusal = reference::refusSequences(c.numContinue, c.seq2, c.seq3);
        EXPECT_EQ(refusal.value_or(QString()), c.refusal) << c.numContinue << " " << c.seq2 << " " << c.seq3;
    }
}

TEST(GeneralParameterRules, ExcelTemplateLookUp)
{
    testsupport::TempDir dir;
    QFile file(dir.file("modele.xltx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString tooLong(300, QLatin1Char('x'));
    const struct {
        QString folder, name;
        bool fails;
    } cases[] = {
        {dir.path(), "modele.xltx", false},                // found
        {dir.path(), "absent.xltx", false},                // merely absent
        {dir.path().chopped(1), "modele.xltx", false},     // run together: absent, no error
        {"  " + dir.path() + " ", " modele.xltx ", false}, // both trimmed
        {"", "modele.xltx", false},                        // nothing asked
        {dir.path(), "   ", false},
        {dir.file("modele.xltx") + "/", "x.xltx", true},   // a file as a folder
        {dir.path(), tooLong, true},                       // a name too long
        {dir.path(), QString("a") + QChar(0) + "b", true}, // a name no path can hold
    };
    for (const auto &c : cases)
        EXPECT_EQ(reference::rechercheModeleExcelEnErreur(c.folder, c.name), c.fails)
            << c.folder.toStdString() << " + " << c.name.left(20).toStdString();
}

TEST(GeneralParameters, LayoutAndTheSeriesShownTypedAndScrolled)
{
    Window t;
    t.open();
    FPARVSKR &w = *t.w;
    EXPECT_TRUE(w.windowTitle().startsWith("VOLSKAR: Paramètres généraux                 "));
    EXPECT_EQ(w.BXC_Imput->count(), 5);
    EXPECT_EQ(w.BXC_Imput->currentText(), "707000");
    EXPECT_EQ(w.BXC_ImputMO->currentText(), "706000");
    EXPECT_EQ(w.DBC_TTVA->rowCount(), 4);
    EXPECT_EQ(w.DBC_TTVA->currentText(), "1");
    EXPECT_TRUE(w.CTX_FinSPE->isReadOnly());
    EXPECT_EQ(w.CTX_DebSTD->text(), "5000");
    EXPECT_EQ(w.CTX_FinSPE->text(), "4999");
    EXPECT_EQ(w.HScroll1->value(), 5000);
    EXPECT_EQ(w.HScroll1->maximum(), 9999);
    EXPECT_FALSE(w.Saisie_Modifiee);

    t.type(w.CTX_DebSTD, "6000");
    EXPECT_EQ(w.CTX_FinSPE->text(), "5999");
    EXPECT_EQ(w.HScroll1->value(), 6000);
    EXPECT_TRUE(w.Saisie_Modifiee);
    w.HScroll1->setValue(7500);
    EXPECT_EQ(w.CTX_DebSTD->text(), "7500");
    EXPECT_EQ(w.CTX_FinSPE->text(), "7499");
    w.HScroll1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(w.CTX_DebSTD->text(), "7600");
    t.type(w.CTX_DebSTD, "0");
    EXPECT_EQ(w.CTX_FinSPE->text(), ""); // the custom series is empty
    EXPECT_EQ(w.HScroll1->value(), 0);
    t.type(w.CTX_DebSTD, "", false); // an empty box holds "0" at once
    EXPECT_EQ(w.CTX_DebSTD->text(), "0");
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

TEST(GeneralParameters, AStartThatIsNoWholeNumberIsRefusedOnLeavingAndAtSave)
{
    Window t;
    t.open();
    FPARVSKR &w = *t.w;
    t.type(w.CTX_DebSTD, "61");
    const QString refusal = "Le premier numéro des affaires standard doit être un nombre entier de 0 à 9999.";
    const struct {
        const char *typed, *lastCustom;
        int bar;
    } cases[] = {{"-5", "60", 61}, {"6x", "5", 6}, {"1,5", "0", 1}};
    for (const auto &c : cases) {
        forms::testing::reset();
        t.type(w.CTX_DebSTD, c.typed);
        EXPECT_EQ(forms::testing::shownMessages(), QStringList{refusal}) << c.typed;
        EXPECT_EQ(QApplication::focusWidget(), w.CTX_DebSTD) << c.typed;
        // The series and the bar stay where the last whole number typed put them.
        EXPECT_EQ(w.CTX_FinSPE->text(), c.lastCustom) << c.typed;
        EXPECT_EQ(w.HScroll1->value(), c.bar) << c.typed;
    }
    // Saved as it stands: refused before the question, nothing written.
    EXPECT_EQ(t.save(), QStringList{refusal});
    EXPECT_EQ(t.value("SELECT TPAR_NumMinAffSTD FROM TPAR").toInt(), 5000);
}

TEST(GeneralParameters, ANullFirstStandardNumberShowsAndStoresFiveThousand)
{
    Window t;
    t.fam->run("UPDATE TPAR SET TPAR_NumMinAffSTD = NULL");
    t.open();
    EXPECT_EQ(t.w->CTX_DebSTD->text(), "5000");
    EXPECT_EQ(t.w->CTX_FinSPE->text(), "4999");
    EXPECT_FALSE(t.w->Saisie_Modifiee);
    EXPECT_EQ(t.save(), QStringList{kQuestion});
    EXPECT_EQ(t.value("SELECT TPAR_NumMinAffSTD FROM TPAR").toInt(), 5000);
}

TEST(GeneralParameters, SequenceRefusalsWriteNothing)
{
    const QString continuous =
        "Les séquences différentiées ne sont applicable qu'en numérotation continue sur l'année";
    const struct {
        bool numContinue;
        const char *seq2, *seq3;
        QString refusal; // empty: the question comes and the sequences are stored
        int stored2, stored3;
    } cases[] = {
        {false, "12000", "0", continuous, 0, 0},
        {false, "00", "0", continuous, 0, 0},
        {true, "0", "30000", "Incohérence dans les séquences de facturation", 0, 0},
        {true, "30000", "12000", {}, 30000, 12000},
        {true, "12000", "", {}, 12000, 0}, // an empty box is stored as 0
        {false, "", "", {}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.seq2) + " / " + c.seq3);
        Window t;
        // A single sequence stored before (the demo has two): a refusal leaves it so.
        t.fam->run("UPDATE TPAR SET TPAR_NumContinue = ?, TPAR_SeqFac2 = 0, TPAR_SeqFac3 = 0", {c.numContinue});
        const QStringList before = t.counters();
        t.open();
        t.type(t.w->CTX_DebSTD, "6000"); // would rewrite the later years
        t.type(t.w->CTX_SeqFac2, c.seq2);
        t.type(t.w->CTX_SeqFac3, c.seq3);
        const QStringList shown = t.save();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(shown, QStringList{kQuestion});
            EXPECT_NE(t.counters(), before);
        } else {
            EXPECT_EQ(shown, QStringList{c.refusal});
            EXPECT_EQ(t.counters(), before);
            EXPECT_EQ(t.value("SELECT TPAR_NumMinAffSTD FROM TPAR").toInt(), 5000);
            EXPECT_TRUE(t.w->Saisie_Modifiee);
        }
        EXPECT_EQ(t.value("SELECT TPAR_SeqFac2 FROM TPAR").toInt(), c.stored2);
        EXPECT_EQ(t.value("SELECT TPAR_SeqFac3 FROM TPAR").toInt(), c.stored3);
    }
}

TEST(GeneralParameters, SequenceBoxesTakeDigitsOnly)
{
    Window t;
    t.open();
    t.type(t.w->CTX_SeqFac2, "12.5a0", false);
    EXPECT_EQ(t.w->CTX_SeqFac2->text(), "1250");
}

TEST(GeneralParameters, ExcelTemplatePathCheck)
{
    testsupport::TempDir dir;
    QFile file(dir.file("calcul.xltx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    {
        Window t;
        t.open();
        const QVariant avant = t.value("SELECT TPAR_PATH_EXCEL FROM TPAR"); // the demo's folder
        t.type(t.w->CTX_PATH_EXCEL, dir.file("calcul.xltx") + "/");
        t.type(t.w->CTX_NOMFICH_EXCEL, "modele.xltx");
        EXPECT_EQ(t.save(), QStringList{"Proc. FPARAMG/cmd_update_click : "
                                        "Paramètres EXCEL - Chemin introuvable ou incorrect"});
        EXPECT_EQ(t.value("SELECT TPAR_PATH_EXCEL FROM TPAR"), avant);
    }
    {
        // A folder without its final separator names another file: nothing found, no error.
        Window t;
        t.open();
        t.type(t.w->CTX_PATH_EXCEL, dir.path().chopped(1));
        t.type(t.w->CTX_NOMFICH_EXCEL, "calcul.xltx");
        EXPECT_EQ(t.save(), QStringList{kQuestion});
        EXPECT_EQ(t.value("SELECT TPAR_PATH_EXCEL FROM TPAR").toString(), dir.path().chopped(1));
        EXPECT_EQ(ctx().ParamG_PATH_EXCEL, dir.path()); // the loader adds the separator
        EXPECT_EQ(ctx().ParamG_NOMFICH_EXCEL, "calcul.xltx");
    }
}

namespace {
// A template folder of 200 characters is typed whole, saved, and shown again by the window
// opened anew.
void longExcelFolderReadBack(db::Engine engine)
{
    QString dossier = "/srv/modeles/";
    while (dossier.size() < 199)
        dossier += "sous-dossier-des-modeles/";
    dossier = dossier.left(199) + "/";
    ASSERT_EQ(dossier.size(), 200);
    Window t(engine);
    t.open();
    t.type(t.w->CTX_PATH_EXCEL, dossier);
    EXPECT_EQ(t.w->CTX_PATH_EXCEL->text(), dossier);
    EXPECT_EQ(t.save(), QStringList{kQuestion});
    EXPECT_EQ(t.value("SELECT TPAR_PATH_EXCEL FROM TPAR").toString(), dossier);
    EXPECT_EQ(ctx().ParamG_PATH_EXCEL, dossier);
    t.w.reset();
    t.open();
    EXPECT_EQ(t.w->CTX_PATH_EXCEL->text(), dossier);
}
} // namespace

TEST(GeneralParameters, ALongExcelFolderIsSavedAndReadBack)
{
    longExcelFolderReadBack(db::Engine::SQLite);
}

TEST(GeneralParameters, ALongExcelFolderIsSavedAndReadBackOnPostgreSQL)
{
    REQUIRE_PG();
    longExcelFolderReadBack(db::Engine::PostgreSQL);
}

TEST(GeneralParameters, NoToTheQuestionWritesNothingAndTheWindowStaysModified)
{
    Window t;
    const QStringList before = t.counters();
    t.open();
    t.type(t.w->CTX_DebSTD, "6000");
    t.type(t.w->CTX_PAR_LIBDEV1, "USD");
    EXPECT_EQ(t.save(QMessageBox::No), QStringList{kQuestion});
    EXPECT_EQ(t.counters(), before);
    EXPECT_EQ(t.value("SELECT TPAR_LIBDEV1 FROM TPAR").toString(), "EUR");
    EXPECT_EQ(ctx().ParamG_LIBDEV1, "EUR");
    EXPECT_TRUE(t.w->Saisie_Modifiee);
    forms::testing::reset();
    t.w->Cmd_Quitter_Click();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{kQuitRefused});
    EXPECT_TRUE(t.w->isVisible());
}

TEST(GeneralParameters, TheTitleBarAndEscapeAskAsQuitDoes)
{
    Window t;
    t.open();
    t.type(t.w->CTX_PAR_LIBDEV1, "USD");
    ASSERT_TRUE(t.w->Saisie_Modifiee);
    forms::testing::reset();
    const struct {
        const char *how;
        std::function<void()> close;
    } ways[] = {
        {"Escape", [&] { QTest::keyClick(t.w->CTX_PAR_LIBDEV1, Qt::Key_Escape); }},
        {"the title bar", [&] { t.w->windowHandle()->close(); }},
    };
    for (const auto &way : ways) {
        way.close();
        Window::settle();
        EXPECT_EQ(forms::testing::shownMessages(), QStringList{kQuitRefused}) << way.how;
        EXPECT_TRUE(t.w->isVisible()) << way.how;
        EXPECT_EQ(t.w->CTX_PAR_LIBDEV1->text(), "USD") << way.how;
        forms::testing::reset();
    }
}

TEST(GeneralParameters, TheWindowsOfTheBandOpenUnderIt)
{
    Window t;
    core::MENUVSKR band;
    band.setGeometry(0, 0, 700, 120);
    band.show();
    ctx().Zone_Top = desktop::toTwipsY(band.frameGeometry().bottom() + 1);
    // A work area shorter than the window: centred in it, the window would rise over the band's
    // menu bar; it stays under the band, centred on its width.
    ctx().Zone_Hauteur = 1000;
    QDialog dialog;
    dialog.resize(300, 400);
    ui::Centrer_Sous_Bandeau(&dialog);
    EXPECT_GT(dialog.frameGeometry().top(), band.frameGeometry().bottom());
    EXPECT_NEAR(dialog.frameGeometry().center().x(), band.frameGeometry().center().x(), 2);
    // A work area taller than the window: centred in it.
    ctx().Zone_Hauteur = desktop::toTwipsY(600);
    ui::Centrer_Sous_Bandeau(&dialog);
    EXPECT_NEAR(dialog.frameGeometry().top(), band.frameGeometry().bottom() + 1 + 100, 2);
}

namespace {
void saveRewritesTheFreeLaterYears(db::Engine engine)
{
    Window t(engine);
    // Last year's row is the demo's; this year's numbers are taken; next year and the year after
    // are untouched; the third year gave a custom job already, the fourth a standard job.
    t.fam->run("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffFAB, TSEQ_NumCourAffSTD) "
               "VALUES (?, 'X', 1, 5000)",
               {year(3)});
    t.fam->run("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffFAB, TSEQ_NumCourAffSTD) "
               "VALUES (?, 'Y', 0, 5001)",
               {year(4)});
    const QStringList before = t.counters();
    t.open();
    t.type(t.w->CTX_DebSTD, "6000");
    t.type(t.w->CTX_PAR_LIBDEV2, "CHF");
    t.type(t.w->CTX_PAR_COEFFDEV, "0,95");
    t.w->CHK_ChoixLotsBL->click();
    EXPECT_EQ(t.save(),
              (QStringList{kQuestion, "Numéros déjà attribués : compteurs conservés pour les années " +
                                          year(3) + ", " + year(4)}));
    const QStringList after = t.counters();
    ASSERT_EQ(after.size(), 6);
    EXPECT_EQ(after[0], before[0]); // an earlier year
    EXPECT_EQ(after[1], before[1]); // this year
    EXPECT_TRUE(after[2].endsWith(" 0 6000")) << after[2].toStdString();
    EXPECT_TRUE(after[3].endsWith(" 0 6000")) << after[3].toStdString();
    EXPECT_EQ(after[4], before[4]);
    EXPECT_EQ(after[5], before[5]);
    EXPECT_EQ(t.value("SELECT TPAR_NumMinAffSTD FROM TPAR").toInt(), 6000);
    // The globals: the four of the save and the full reload.
    EXPECT_EQ(ctx().ParamG_NumMinAffSTD, 6000);
    EXPECT_EQ(ctx().ParamG_LIBDEV2, "CHF");
    EXPECT_DOUBLE_EQ(ctx().ParamG_COEFFDEV, 0.95);
    EXPECT_TRUE(ctx().ParamG_ChoixLotBL);
    EXPECT_FALSE(t.w->Saisie_Modifiee);
    EXPECT_EQ(QApplication::focusWidget(), t.w->DBC_TTVA);

    // A second save without a change: the later years that are free are rewritten again (a
    // row without counters has given no number).
    t.fam->run("UPDATE TSEQ SET TSEQ_NumCourAffSTD = NULL, TSEQ_NumCourAffFAB = NULL WHERE TSEQ_Annee = ?",
               {year(4)});
    EXPECT_EQ(t.save().first(), kQuestion);
    EXPECT_TRUE(t.counters()[5].endsWith(" 0 6000")) << t.counters()[5].toStdString();
    t.w->Cmd_Quitter_Click();
    EXPECT_FALSE(t.w->isVisible());
}

void failedRecordWriteLeavesBothTables(db::Engine engine, const std::function<void(Window &)> &spoil,
                                       const std::function<void(Window &)> &mend)
{
    Window t(engine);
    const QStringList before = t.counters();
    t.open();
    t.type(t.w->CTX_DebSTD, "6000");
    spoil(t);
    const QStringList shown = t.save();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], kQuestion);
    EXPECT_TRUE(shown[1].startsWith("Proc. FPARAMG/cmd_update_click : ")) << shown[1].toStdString();
    EXPECT_EQ(t.counters(), before);
    EXPECT_EQ(t.value("SELECT TPAR_NumMinAffSTD FROM TPAR").toInt(), 5000);
    EXPECT_EQ(ctx().ParamG_NumMinAffSTD, 5000);
    EXPECT_TRUE(t.w->Saisie_Modifiee);
    EXPECT_EQ(t.w->CTX_DebSTD->text(), "6000"); // what was typed is still there
    // Put right, the same entry saves.
    mend(t);
    EXPECT_EQ(t.save(), QStringList{kQuestion});
    // Next year's row, free, takes the new start.
    const QStringList suivante = t.counters().filter(QRegularExpression("^" + year(1) + " "));
    ASSERT_EQ(suivante.size(), 1);
    EXPECT_TRUE(suivante.first().endsWith(" 0 6000")) << suivante.first().toStdString();
}
} // namespace

TEST(GeneralParameters, SaveRewritesTheFreeLaterYearsWithTheRecord)
{
    saveRewritesTheFreeLaterYears(db::Engine::SQLite);
}

TEST(GeneralParameters, SaveRewritesTheFreeLaterYearsWithTheRecordOnPostgreSQL)
{
    REQUIRE_PG();
    saveRewritesTheFreeLaterYears(db::Engine::PostgreSQL);
}

TEST(GeneralParameters, AFailedRecordWriteLeavesTheCountersAsTheyWere)
{
    // A value the field cannot take, and a write the database refuses.
    failedRecordWriteLeavesBothTables(
        db::Engine::SQLite, [](Window &t) { t.type(t.w->CTX_CoefFRGAff, "abc"); },
        [](Window &t) { t.type(t.w->CTX_CoefFRGAff, "12"); });
    failedRecordWriteLeavesBothTables(
        db::Engine::SQLite,
        [](Window &t) {
            t.fam->run(
                "CREATE TRIGGER refus_tpar BEFORE UPDATE ON TPAR BEGIN SELECT RAISE(ABORT, 'refusé'); END");
            t.type(t.w->CTX_CoefFRGAff, "12");
        },
        [](Window &t) { t.fam->run("DROP TRIGGER refus_tpar"); });
}

TEST(GeneralParameters, AFailedRecordWriteLeavesTheCountersAsTheyWereOnPostgreSQL)
{
    REQUIRE_PG();
    failedRecordWriteLeavesBothTables(
        db::Engine::PostgreSQL, [](Window &t) { t.type(t.w->CTX_CoefFRGAff, "abc"); },
        [](Window &t) { t.type(t.w->CTX_CoefFRGAff, "12"); });
}

TEST(GeneralParameters, AnEmptyCounterTableIsReportedAndTheSaveGoesOn)
{
    Window t;
    t.fam->run("DELETE FROM TSEQ");
    t.open();
    t.type(t.w->CTX_DebSTD, "6000");
    const int beeps = forms::beepCount();
    EXPECT_EQ(t.save(), (QStringList{kQuestion, "La table des n° de séquence est vide."}));
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(t.value("SELECT TPAR_NumMinAffSTD FROM TPAR").toInt(), 6000);
}

TEST(GeneralParameters, EveryEditBlocksQuitUntilSavedOrCancelled)
{
    const struct {
        const char *what;
        std::function<void(Window &)> edit;
    } cases[] = {
        {"imputation of labour",
         [](Window &t) {
             t.w->BXC_ImputMO->setFocus();
             QTest::keyClick(t.w->BXC_ImputMO, Qt::Key_Down);
         }},
        {"an option", [](Window &t) { t.w->Chk_ControleMarge->click(); }},
        {"a label", [](Window &t) { t.type(t.w->CTX_LibStat1, "Gamme"); }},
        {"the invoicing fee", [](Window &t) { t.type(t.w->CTX_MtFraisFac, "12"); }},
        {"a sequence", [](Window &t) { t.type(t.w->CTX_SeqFac3, "5"); }},
        {"the series bar",
         [](Window &t) { t.w->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Window t;
        t.open();
        c.edit(t);
        EXPECT_TRUE(t.w->Saisie_Modifiee);
        forms::testing::reset();
        t.w->Cmd_Quitter_Click();
        EXPECT_EQ(forms::testing::shownMessages(), QStringList{kQuitRefused});
        EXPECT_TRUE(t.w->isVisible());
        // Cancel shows the stored record again; Quit then closes, nothing written.
        t.w->Cmd_Annul_Click();
        EXPECT_FALSE(t.w->Saisie_Modifiee);
        EXPECT_EQ(t.w->BXC_ImputMO->currentText(), "706000");
        EXPECT_FALSE(t.w->Chk_ControleMarge->isChecked());
        EXPECT_EQ(t.w->CTX_DebSTD->text(), "5000");
        EXPECT_EQ(t.w->CTX_FinSPE->text(), "4999");
        t.w->Cmd_Quitter_Click();
        EXPECT_FALSE(t.w->isVisible());
        EXPECT_EQ(t.value("SELECT TPAR_IMPUTDEFMO FROM TPAR").toString(), "706000");
        EXPECT_FALSE(t.value("SELECT TPAR_ControleMarge FROM TPAR").toBool());
        EXPECT_TRUE(t.value("SELECT TPAR_LibStat1 FROM TPAR").isNull());
    }
}

TEST(GeneralParameters, EmptyAmountsBecomeZeroWhenLeft)
{
    Window t;
    t.open();
    for (QLineEdit *box :
         {t.w->CTX_MtFraisFac, t.w->CTX_SeuilFraisFac, t.w->CTX_CoefFRGAff, t.w->CTX_PAR_COEFFDEV}) {
        t.type(box, "");
        EXPECT_EQ(box->text(), "0") << box->objectName().toStdString();
    }
}

TEST(GeneralParameters, ReadOnlyProfileWritesNothing)
{
    Window t;
    core::MENUVSKR band;
    band.menuItem("M_PARAMG")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    const QStringList before = t.counters();
    t.open();
    EXPECT_TRUE(t.w->windowTitle().endsWith(" (Lecture seule)"));
    EXPECT_TRUE(t.w->Cmd_Quitter->isEnabled());
    EXPECT_TRUE(t.w->Cmd_Annul->isEnabled());
    t.w->CTX_DebSTD->setText("6000");
    t.w->CTX_PAR_LIBDEV1->setText("USD");
    // Refused before any question; F10 the same.
    EXPECT_EQ(t.save(), QStringList{"Accès en lecture seule : modification refusée."});
    forms::testing::reset();
    QTest::keyClick(t.w->CTX_PAR_LIBDEV1, Qt::Key_F10);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Accès en lecture seule : modification refusée."});
    EXPECT_EQ(t.counters(), before);
    EXPECT_EQ(t.value("SELECT TPAR_LIBDEV1 FROM TPAR").toString(), "EUR");
    EXPECT_EQ(t.value("SELECT TPAR_NumMinAffSTD FROM TPAR").toInt(), 5000);
}

TEST(GeneralParameters, MenuItemsOpenTheirWindowsModally)
{
    Window t;
    reference::installReferenceServices();
    core::MENUVSKR band;
    band.refreshActions();
    for (const char *item : {"M_PARAMG", "M_PERSO"}) {
        EXPECT_TRUE(band.menuItem(item)->isEnabled()) << item;
        QString seen;
        whenModal<QDialog>([&](QDialog *w) {
            seen = w->objectName();
            if (!w->isModal())
                seen += " not modal";
            w->reject();
        });
        band.menuItem(item)->trigger();
        EXPECT_EQ(seen, QString(item) == "M_PARAMG" ? "FPARVSKR" : "FPERSVSK");
    }
    core::services().menuActions.remove("M_TAB");
    core::services().menuActions.remove("M_PARAMG");
    core::services().menuActions.remove("M_PERSO");
    core::services().init_tables = nullptr;
}

// The amounts take the French decimal comma and the point, whatever the workstation's locale;
// letters are refused when the box is left, with nothing stored.
TEST(GeneralParameters, AmountsTakeTheCommaAndThePointAndRefuseLetters)
{
    const QLocale kept;
    for (const QLocale &poste : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(poste);
        Window t;
        t.open();
        const struct {
            QLineEdit *box;
            const char *column;
        } boxes[] = {{t.w->CTX_MtFraisFac, "TPAR_MtFraisFac"},
                     {t.w->CTX_SeuilFraisFac, "TPAR_SeuilFraisFac"},
                     {t.w->CTX_CoefFRGAff, "TPAR_CoefFRGAff"},
                     {t.w->CTX_PAR_COEFFDEV, "TPAR_COEFFDEV"}};
        for (const auto &b : boxes) {
            const QString sql = QStringLiteral("SELECT %1 FROM TPAR").arg(b.column);
            for (const char *typed : {"40,5", "40.5"}) {
                t.type(b.box, QString::fromLatin1(typed));
                EXPECT_EQ(b.box->text(), "40,5") << b.column << " " << typed;
                t.save();
                EXPECT_DOUBLE_EQ(t.value(sql).toDouble(), 40.5) << b.column << " " << typed;
            }
            forms::testing::reset();
            t.type(b.box, "4O,5");
            EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Valeur numérique incorrecte."})
                << b.column;
            EXPECT_TRUE(b.box->hasFocus()) << b.column;
            EXPECT_EQ(b.box->text(), "4O,5") << b.column;
            EXPECT_DOUBLE_EQ(t.value(sql).toDouble(), 40.5) << b.column;
            b.box->setText("12");
            t.save();
            EXPECT_DOUBLE_EQ(t.value(sql).toDouble(), 12) << b.column;
        }
    }
    QLocale::setDefault(kept);
}
