// A record form driven as a user does: list and record, fields, combo, detail grid, date
// picker, F10, F8, Enter, F4 and Escape, the tab guard and the row helpers' questions.
#include "core/context.h"
#include "core/rights.h"
#include "db/dberror.h"
#include "demodb.h"
#include "demowindow.h"
#include "desktop/runlog.h"
#include "forms/boundwidgets.h"
#include "forms/calendarpopup.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "ui/calendar.h"
#include "ui/formdata.h"
#include "uitest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
const QString kGuard = QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.");

QVariant column(DemoDb &demo, const char *name, const char *code)
{
    return demo.scalar(
        QStringLiteral("SELECT %1 FROM TDEMO WHERE DEM_CODE = ?").arg(QString::fromLatin1(name)),
        {QString::fromLatin1(code)});
}

// The last message box of the run log (trap messages go there without the forms' hooks).
QString lastLoggedMessage()
{
    QFile log(desktop::RunLog::filePath());
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const qsizetype at = it->indexOf(QLatin1String("[message] "));
        if (at >= 0)
            return it->mid(at + 10);
    }
    return QString();
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

// Picks `date` in the picker that F4 is about to open.
void pickOnOpen(const QDate &date)
{
    QTimer::singleShot(0, [date] {
        auto *picker = qobject_cast<forms::CalendarPopup *>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        picker->calendar()->setSelectedDate(date);
        QTest::keyClick(picker->calendar()->findChild<QAbstractItemView *>(), Qt::Key_Return);
    });
}
} // namespace

class Demo : public UiTest
{
protected:
    // The profile "*" has every right; another one reads its rights from the program's database.
    void open(std::unique_ptr<DemoDb> db, const QString &profile = QStringLiteral("*"))
    {
        core::ctx().Profil_Courant = profile;
        demo = std::move(db);
        window = std::make_unique<FDEMO>(demo->database());
        window->Form_Load();
        window->resize(700, 600);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        demo.reset();
        UiTest::TearDown();
    }
    // Keys as the user types them: each to the widget that has the focus then (a grid's first key
    // opens a cell editor that takes the next ones).
    void type(QWidget *field, const QString &text)
    {
        field->setFocus();
        QCoreApplication::processEvents(); // what the field does on entry
        typeOn(text);
    }
    void typeOn(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(focused(), c.toLatin1());
    }
    void key(Qt::Key k) { QTest::keyClick(focused(), k); }
    std::unique_ptr<DemoDb> demo;
    std::unique_ptr<FDEMO> window;
};

TEST_F(Demo, OpensOnTheFirstRecordAndFollowsTheList)
{
    open(DemoDb::sqlite(5));
    FDEMO &w = *window;
    EXPECT_EQ(w.findChild<forms::TextBox *>(QStringLiteral("CTX_DEM_Nom")), w.CTX_DEM_Nom);
    EXPECT_EQ(w.CTX_DEM_Code->text(), QStringLiteral("C001"));
    EXPECT_EQ(w.DBC_DEM_Cat->currentText(), QStringLiteral("Atelier"));
    EXPECT_EQ(w.CHK_DEM_Actif->value(), 1);
    EXPECT_EQ(w.CTX_DEM_Date->text(), QStringLiteral("01/03/2009"));
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));
    EXPECT_EQ(w.DBG_LISTE->maxRows(), 5);
    EXPECT_EQ(w.DBG_LISTE->headerText(2), QStringLiteral("Nom"));

    w.SST_Onglet->setTab(0);
    w.DBG_LISTE->view()->setCurrentIndex(w.DBG_LISTE->view()->model()->index(2, 0));
    EXPECT_EQ(w.CTX_DEM_Code->text(), QStringLiteral("C003"));
    EXPECT_FALSE(w.CTX_DEM_Nom->dataChanged());
    EXPECT_TRUE(w.Cmd_Suivant_Click());
    EXPECT_EQ(w.DBG_LISTE->activeRow(), 4);
}

TEST_F(Demo, TypingMarksTheChangeAndF10SavesIt)
{
    setMark(QLatin1Char(','));
    open(DemoDb::sqlite(3));
    FDEMO &w = *window;
    type(w.CTX_DEM_Nom, QStringLiteral("Garage Martin"));
    EXPECT_EQ(w.CTX_DEM_Nom->text(), QStringLiteral("Garage Martin")); // the entry selected the old text
    EXPECT_TRUE(w.CTX_DEM_Nom->dataChanged());
    EXPECT_TRUE(ui::Saisie_En_Cours(&w));
    w.CTX_DEM_Montant->clear();
    type(w.CTX_DEM_Montant, QStringLiteral("12.53")); // the point types the program's comma
    EXPECT_EQ(w.CTX_DEM_Montant->text(), QStringLiteral("12,53"));
    w.DBC_DEM_Cat->setFocus();
    key(Qt::Key_C); // typing selects in the list
    EXPECT_EQ(w.DBC_DEM_Cat->boundText().toString(), QStringLiteral("C"));
    key(Qt::Key_F10);
    EXPECT_EQ(column(*demo, "DEM_NOM", "C001").toString(), QStringLiteral("Garage Martin"));
    EXPECT_DOUBLE_EQ(column(*demo, "DEM_MONTANT", "C001").toDouble(), 12.53);
    EXPECT_EQ(column(*demo, "DEM_CAT", "C001").toString(), QStringLiteral("C"));
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));
    EXPECT_EQ(w.DBG_LISTE->cellText(1, 2), QStringLiteral("Garage Martin"));
    EXPECT_EQ(w.DBG_LISTE->cellText(1, 3), QStringLiteral("12,53"));
}

TEST_F(Demo, EnterMovesOnAndCancelGivesTheRecordBack)
{
    open(DemoDb::sqlite(3));
    FDEMO &w = *window;
    w.CTX_DEM_Code->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), w.CTX_DEM_Nom);
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), w.CTX_DEM_Montant);
    w.CTX_DEM_Nom->setText(QStringLiteral("Oublié"));
    w.Cmd_Annul_Click();
    EXPECT_EQ(w.CTX_DEM_Nom->text(), QStringLiteral("Nom 1"));
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));
}

TEST_F(Demo, TheGuardKeepsUnsavedWorkOnTheRecordTab)
{
    open(DemoDb::sqlite(3));
    FDEMO &w = *window;
    w.CTX_DEM_Nom->setText(QStringLiteral("En cours"));
    EXPECT_FALSE(w.Cmd_Suivant_Click());
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList{QStringLiteral("Enregistrez ou annulez d'abord votre saisie !")});
    forms::testing::reset();
    w.CTX_DEM_Nom->setFocus();
    key(Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{kGuard});
    EXPECT_EQ(w.CTX_DEM_Nom->text(), QStringLiteral("En cours"));

    // A new record is guarded until it is saved.
    w.Cmd_Annul_Click();
    w.Cmd_ADD_Click();
    EXPECT_EQ(focused(), w.CTX_DEM_Code);
    forms::testing::reset();
    key(Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{kGuard});
    typeOn(QStringLiteral("C777"));
    key(Qt::Key_F10);
    EXPECT_EQ(column(*demo, "DEM_CODE", "C777").toString(), QStringLiteral("C777"));
    EXPECT_EQ(w.CTX_DEM_Code->text(), QStringLiteral("C777"));
    forms::testing::reset();
    key(Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(w.DBG_LISTE->maxRows(), 4);
}

TEST_F(Demo, AReadOnlyWindowWritesNothingWhateverAsks)
{
    // No program database to read the rights from: the load makes the whole window read-only.
    open(DemoDb::sqlite(2), QStringLiteral("COMPTA"));
    FDEMO &w = *window;
    ASSERT_EQ(core::niveauForm(&w), core::Acces_Lecture);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" (Lecture seule)")));
    forms::testing::reset();
    const QString refusal = QStringLiteral("Accès en lecture seule : modification refusée.");

    // F10 over a change made by code, a new record, a record control made after the load.
    w.CTX_DEM_Nom->setText(QStringLiteral("Changé"));
    key(Qt::Key_F10);
    EXPECT_FALSE(w.CMD_Enregistrer_Click());
    w.Cmd_ADD_Click();
    EXPECT_EQ(w.DBD_DEMO->editMode(), db::EditMode::None);
    auto *later = new forms::RecordControl(&w);
    later->setDatabase(&demo->database());
    later->setRecordSource(QStringLiteral("SELECT * FROM TDEMO WHERE DEM_CODE = ?"),
                           {QStringLiteral("C002")});
    later->refresh();
    EXPECT_FALSE(later->remove());
    EXPECT_THROW(later->recordset()->edit(), db::DbError);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList(4, refusal));
    EXPECT_EQ(column(*demo, "DEM_NOM", "C001").toString(), QStringLiteral("Nom 1"));
    EXPECT_EQ(demo->scalar(QStringLiteral("SELECT COUNT(*) FROM TDEMO")).toInt(), 2);
}

TEST_F(Demo, AFailedSaveSaysSoAndKeepsTheInput)
{
    open(DemoDb::sqlite(1));
    FDEMO &w = *window;
    w.Cmd_ADD_Click();
    w.CTX_DEM_Nom->setText(QStringLiteral("Sans code")); // DEM_CODE is required
    EXPECT_FALSE(w.CMD_Enregistrer_Click());
    EXPECT_TRUE(lastLoggedMessage().startsWith(QStringLiteral("Procédure FDEMO/CMD_Enregistrer_Click : ")))
        << lastLoggedMessage().toStdString();
    EXPECT_EQ(w.DBD_DEMO->editMode(), db::EditMode::Add);
    EXPECT_EQ(w.CTX_DEM_Nom->text(), QStringLiteral("Sans code"));
    EXPECT_EQ(demo->scalar(QStringLiteral("SELECT COUNT(*) FROM TDEMO")).toInt(), 1);
}

TEST_F(Demo, DetailLinesAreAddedAndDeletedFromTheKeyboard)
{
    open(DemoDb::sqlite(1));
    FDEMO &w = *window;
    forms::SpreadGrid *grid = w.DBG_LIGNES;
    grid->setFocus();
    grid->setActiveCell(1, 1);
    type(grid->view(), QStringLiteral("Vis"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid->activeCol(), 2);
    typeOn(QStringLiteral("4"));
    key(Qt::Key_Return);
    key(Qt::Key_Return); // last column of the last row: a new row
    EXPECT_EQ(grid->maxRows(), 2);
    EXPECT_EQ(grid->activeRow(), 2);
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("Vis"));
    EXPECT_TRUE(grid->changeMade());
    EXPECT_TRUE(ui::Saisie_En_Cours(&w));

    // Leaving the new row empty drops it again.
    key(Qt::Key_Up);
    EXPECT_EQ(grid->maxRows(), 1);

    // Delete asks; No keeps the line, Yes removes it.
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::No);
    grid->setEditMode(false);
    grid->view()->setFocus();
    key(Qt::Key_Delete);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{QStringLiteral("Confirmez-vous la suppression?")});
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("Vis"));
    forms::testing::queueAnswer(QMessageBox::Yes);
    grid->setEditMode(false);
    grid->view()->setFocus();
    key(Qt::Key_Delete);
    EXPECT_TRUE(grid->cellText(1, 1).isEmpty());
}

TEST_F(Demo, TheDatePickerFillsAFieldAndACell)
{
    open(DemoDb::sqlite(1));
    FDEMO &w = *window;
    w.CTX_DEM_Date->setFocus();
    pickOnOpen(QDate(2012, 7, 14));
    key(Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w)); // the form has the focus back
    EXPECT_EQ(focused(), w.CTX_DEM_Date);
    EXPECT_EQ(w.CTX_DEM_Date->text(), QStringLiteral("14/07/2012"));
    EXPECT_TRUE(w.CTX_DEM_Date->dataChanged());
    EXPECT_FALSE(core::ctx().Calendrier_Actif);
    key(Qt::Key_F10);
    EXPECT_EQ(column(*demo, "DEM_DATE", "C001").toDate(), QDate(2012, 7, 14));

    w.DBG_LIGNES->setFocus();
    w.DBG_LIGNES->setActiveCell(1, 3);
    pickOnOpen(QDate(2012, 8, 1));
    QTest::keyClick(w.DBG_LIGNES->view(), Qt::Key_F4);
    EXPECT_EQ(w.DBG_LIGNES->cellText(1, 3), QStringLiteral("01/08/2012"));
    EXPECT_TRUE(w.DBG_LIGNES->changeMade());
}

TEST_F(Demo, EscapeClosesThePopupPanel)
{
    open(DemoDb::sqlite(1));
    FDEMO &w = *window;
    w.FRM_Recherche->show();
    w.CTX_DEM_Nom->setFocus();
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.FRM_Recherche->isVisible());
    EXPECT_EQ(w.CTX_DEM_Nom->text(), QStringLiteral("Nom 1"));
}

TEST_F(Demo, TheSameFormOnPostgres)
{
    REQUIRE_PG();
    open(DemoDb::postgres(3));
    FDEMO &w = *window;
    EXPECT_EQ(w.CTX_DEM_Code->text(), QStringLiteral("C001"));
    EXPECT_EQ(w.DBG_LISTE->maxRows(), 3);
    type(w.CTX_DEM_Nom, QStringLiteral("Serveur"));
    key(Qt::Key_F10);
    EXPECT_EQ(column(*demo, "DEM_NOM", "C001").toString(), QStringLiteral("Serveur"));
    w.Cmd_ADD_Click();
    typeOn(QStringLiteral("C050"));
    key(Qt::Key_F10);
    EXPECT_EQ(w.DBG_LISTE->maxRows(), 4);
    EXPECT_TRUE(w.Cmd_Suivant_Click() || w.CTX_DEM_Code->text() == QStringLiteral("C050"));
}
