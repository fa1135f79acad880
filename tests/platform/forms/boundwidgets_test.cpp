// Check boxes, option groups, combos and list combos bound to a record control.
#include "db/dberror.h"
#include "demodb.h"
#include "desktop/twips.h"
#include "forms/boundwidgets.h"
#include "forms/datacombo.h"
#include "forms/memobox.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using forms::RecordControl;

namespace {
QVariant field(DemoDb &demo, const char *column, const char *code)
{
    return demo.scalar(
        QStringLiteral("SELECT %1 FROM TDEMO WHERE DEM_CODE = ?").arg(QString::fromLatin1(column)),
        {QString::fromLatin1(code)});
}
} // namespace

TEST(BoundWidgets, CheckBoxShowsNullGreyAndWritesYesNo)
{
    auto demo = DemoDb::sqlite(2);
    demo->database().execute(QStringLiteral("UPDATE TDEMO SET DEM_ACTIF = NULL WHERE DEM_CODE = 'C002'"));
    RecordControl control;
    control.setDatabase(&demo->database());
    control.setRecordSource(QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE"));
    forms::CheckBox active;
    active.setDataField(QStringLiteral("DEM_ACTIF"));
    active.setDataSource(&control);
    control.refresh();
    EXPECT_EQ(active.value(), 1);
    control.moveNext();
    EXPECT_EQ(active.value(), 2);
    EXPECT_FALSE(active.dataChanged());
    active.click(); // greyed -> checked, never back to grey
    EXPECT_EQ(active.value(), 1);
    active.click();
    EXPECT_EQ(active.value(), 0);
    EXPECT_TRUE(active.dataChanged());
    ASSERT_TRUE(control.update());
    EXPECT_EQ(field(*demo, "DEM_ACTIF", "C002").toBool(), false);
    EXPECT_FALSE(field(*demo, "DEM_ACTIF", "C002").isNull());
}

TEST(BoundWidgets, OptionGroupWritesTheCheckedValue)
{
    auto demo = DemoDb::sqlite(3);
    RecordControl control;
    control.setDatabase(&demo->database());
    control.setRecordSource(QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE"));
    forms::OptionGroup mode;
    QRadioButton zero(&mode), one(&mode), two(&mode);
    mode.addOption(&zero, 0);
    mode.addOption(&one, 1);
    mode.addOption(&two, 2);
    mode.setDataField(QStringLiteral("DEM_MODE"));
    mode.setDataSource(&control);
    control.refresh();
    EXPECT_TRUE(one.isChecked()); // row 1: 1 % 3
    control.moveNext();
    EXPECT_TRUE(two.isChecked());
    EXPECT_FALSE(one.isChecked());
    zero.click();
    EXPECT_FALSE(two.isChecked());
    EXPECT_TRUE(mode.dataChanged());
    ASSERT_TRUE(control.update());
    EXPECT_EQ(field(*demo, "DEM_MODE", "C002").toInt(), 0);
}

TEST(BoundWidgets, DataComboListsItsRowSourceAndWritesTheBoundColumn)
{
    auto demo = DemoDb::sqlite(2);
    RecordControl records, categories;
    records.setDatabase(&demo->database());
    records.setRecordSource(QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE"));
    categories.setDatabase(&demo->database());
    categories.setRecordSource(QStringLiteral("SELECT CAT_CODE, CAT_LIB FROM TCAT ORDER BY CAT_LIB"));
    forms::DataCombo combo;
    combo.setEditable(true);
    combo.setListField(QStringLiteral("CAT_LIB"));
    combo.setBoundColumn(QStringLiteral("CAT_CODE"));
    combo.setDataField(QStringLiteral("DEM_CAT"));
    combo.setDataSource(&records);
    combo.setRowSource(&categories);
    records.refresh();
    categories.refresh();
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Atelier")); // row 1 is in category A
    EXPECT_FALSE(combo.dataChanged());

    // Typing a name of the list selects its row; a text of no row stands for Null.
    combo.setEditText(QStringLiteral("chantier"));
    EXPECT_TRUE(combo.matchedWithList());
    EXPECT_EQ(combo.boundText().toString(), QStringLiteral("C"));
    EXPECT_TRUE(combo.dataChanged());
    ASSERT_TRUE(records.update());
    EXPECT_EQ(field(*demo, "DEM_CAT", "C001").toString(), QStringLiteral("C"));
    combo.setEditText(QStringLiteral("Nulle part"));
    EXPECT_FALSE(combo.matchedWithList());
    EXPECT_TRUE(combo.boundText().isNull());

    combo.setRowSource(nullptr);
    EXPECT_EQ(combo.count(), 0);
}

TEST(BoundWidgets, DataComboDropDownListTypingSelects)
{
    auto demo = DemoDb::sqlite(1);
    RecordControl categories;
    categories.setDatabase(&demo->database());
    categories.setRecordSource(QStringLiteral("TCAT"));
    categories.refresh();
    forms::DataCombo combo;
    combo.setListField(QStringLiteral("CAT_LIB"));
    combo.setBoundColumn(QStringLiteral("CAT_CODE"));
    combo.setRowSource(&categories);
    combo.show();
    QTest::keyClick(&combo, Qt::Key_B);
    EXPECT_EQ(combo.boundText().toString(), QStringLiteral("B"));
}

TEST(BoundWidgets, ListComboSearchesItsEditColumnAndMarksChanges)
{
    forms::MultiColumnCombo list;
    list.setColumnHeaders({QStringLiteral("Code"), QStringLiteral("Libellé")});
    list.addItemText(QStringLiteral("CHQ\tChèque"));
    list.addRow({QStringLiteral("VIR"), QStringLiteral("Virement")});
    list.addRow({QStringLiteral("ESP"), QStringLiteral("Espèces")});
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.columnText(1, 1), QStringLiteral("Virement"));
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_FALSE(list.dataChanged());
    EXPECT_EQ(list.search(QStringLiteral("es")), 2);
    EXPECT_EQ(list.currentText(), QStringLiteral("ESP"));
    EXPECT_TRUE(list.dataChanged());
    list.setEditColumn(1);
    EXPECT_EQ(list.currentText(), QStringLiteral("Espèces"));
    list.setBoundColumn(0);
    EXPECT_EQ(list.fieldValue(db::FieldType::Text).toString(), QStringLiteral("ESP"));
}

// Filled from a record set, the list holds every record's cells in order, none chosen and no
// change marked, in an editable combo or not, and filled again holds the new records only; the
// drop-down shows them and typing searches them.
TEST(BoundWidgets, ListComboFilledFromARecordSet)
{
    auto demo = DemoDb::sqlite(12);
    auto rs = demo->database().openRecordset(QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE DESC"));
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "not editable");
        forms::MultiColumnCombo list;
        list.setEditable(editable);
        list.addRow({QStringLiteral("OLD"), QStringLiteral("Gone after the fill")});
        list.fill(*rs, {QStringLiteral("DEM_CODE"), QStringLiteral("DEM_NOM"), QStringLiteral("DEM_NOTE")});
        ASSERT_EQ(list.rowCount(), 12);
        EXPECT_EQ(list.columnCount(), 3);
        EXPECT_EQ(list.columnText(0, 0), QStringLiteral("C012"));
        EXPECT_EQ(list.columnText(11, 1), QStringLiteral("Nom 1"));
        EXPECT_EQ(list.columnText(5, 2), QString());
        EXPECT_EQ(list.listIndex(), -1);
        EXPECT_EQ(list.currentText(), QString());
        EXPECT_FALSE(list.dataChanged());
        EXPECT_EQ(list.tableView()->model()->rowCount(), 12);
        EXPECT_EQ(list.itemText(3), QStringLiteral("C009"));
        EXPECT_EQ(list.search(QStringLiteral("c003")), 9);
        EXPECT_EQ(list.currentText(), QStringLiteral("C003"));
        EXPECT_TRUE(list.dataChanged());

        auto fewer = demo->database().openRecordset(
            QStringLiteral("SELECT * FROM TDEMO WHERE DEM_CAT = 'A' ORDER BY DEM_CODE"));
        list.fill(*fewer, {QStringLiteral("DEM_CODE"), QStringLiteral("DEM_NOM")});
        EXPECT_EQ(list.rowCount(),
                  demo->scalar(QStringLiteral("SELECT COUNT(*) FROM TDEMO WHERE DEM_CAT = 'A'"), {}).toInt());
        EXPECT_EQ(list.listIndex(), -1);
    }
}

TEST(BoundWidgets, PlainComboWritesItsText)
{
    auto demo = DemoDb::sqlite(1);
    RecordControl control;
    control.setDatabase(&demo->database());
    control.setRecordSource(QStringLiteral("TDEMO"));
    forms::ComboBox combo;
    combo.addItems({QStringLiteral("A"), QStringLiteral("B")});
    combo.setDataField(QStringLiteral("DEM_CAT"));
    combo.setDataSource(&control);
    control.refresh();
    EXPECT_EQ(combo.currentText(), QStringLiteral("A"));
    combo.setCurrentIndex(1);
    ASSERT_TRUE(control.update());
    EXPECT_EQ(field(*demo, "DEM_CAT", "C001").toString(), QStringLiteral("B"));
}

TEST(BoundWidgets, DateFieldReadsAndWritesDates)
{
    auto demo = DemoDb::sqlite(1);
    RecordControl control;
    control.setDatabase(&demo->database());
    control.setRecordSource(QStringLiteral("TDEMO"));
    forms::DateField date;
    date.setDataField(QStringLiteral("DEM_DATE"));
    date.setDataSource(&control);
    control.refresh();
    EXPECT_EQ(date.text(), QStringLiteral("01/03/2009"));
    EXPECT_TRUE(forms::isDateField(&date));
    date.setText(QStringLiteral("15/3/09"));
    ASSERT_TRUE(control.update());
    EXPECT_EQ(field(*demo, "DEM_DATE", "C001").toDate(), QDate(2009, 3, 15));
    EXPECT_EQ(date.text(), QStringLiteral("15/03/2009"));
    date.setText(QStringLiteral("31/02/2009"));
    EXPECT_THROW(control.update(), db::DbError);
}

TEST(BoundWidgets, MemoBoxKeepsItsLinesAndItsNull)
{
    auto demo = DemoDb::sqlite(2);
    RecordControl control;
    control.setDatabase(&demo->database());
    control.setRecordSource(QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE"));
    forms::MemoBox note;
    note.setDataField(QStringLiteral("DEM_NOTE"));
    note.setDataSource(&control);
    control.refresh();
    EXPECT_TRUE(note.text().isEmpty());
    EXPECT_FALSE(note.dataChanged());
    // Typed over two lines, the line break is written.
    note.setFocus();
    QTest::keyClicks(&note, QStringLiteral("Ligne 1"));
    QTest::keyClick(&note, Qt::Key_Return);
    QTest::keyClicks(&note, QStringLiteral("Ligne 2"));
    EXPECT_TRUE(note.dataChanged());
    ASSERT_TRUE(control.update());
    EXPECT_EQ(field(*demo, "DEM_NOTE", "C001").toString(), QStringLiteral("Ligne 1\nLigne 2"));
    // The next record shows its Null; emptied, the text field holds the empty text, as a text
    // box's does; the limit cuts.
    control.moveNext();
    EXPECT_TRUE(note.text().isEmpty());
    control.movePrevious();
    EXPECT_EQ(note.text(), QStringLiteral("Ligne 1\nLigne 2"));
    note.clear();
    ASSERT_TRUE(control.update());
    EXPECT_TRUE(field(*demo, "DEM_NOTE", "C001").toString().isEmpty());
    note.setMaxLength(4);
    note.setText(QStringLiteral("abcdefgh"));
    EXPECT_EQ(note.text(), QStringLiteral("abcd"));
}

// A field loaded again with the text it shows is left as it is only when that leaves it as a new
// text would: what was typed and undone since is forgotten, as by any load.
TEST(BoundWidgets, LoadingTheShownTextAgainForgetsWhatWasTyped)
{
    forms::TextBox box;
    forms::MemoBox note;
    for (forms::BoundField *field : std::initializer_list<forms::BoundField *>{&box, &note}) {
        QWidget *widget = field->widget();
        field->load(QStringLiteral("abc"), db::FieldType::Text);
        QTest::keyClick(widget, Qt::Key_End);
        QTest::keyClick(widget, Qt::Key_X);
        QTest::keyClick(widget, Qt::Key_Backspace);
        EXPECT_TRUE(field->dataChanged());
        field->load(QStringLiteral("abc"), db::FieldType::Text);
        EXPECT_FALSE(field->dataChanged());
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier); // nothing to undo
        EXPECT_EQ(widget == &box ? box.text() : note.toPlainText(), QStringLiteral("abc"));
        EXPECT_EQ(widget == &box ? box.cursorPosition() : note.textCursor().position(), 0);
    }
}

// While no assistive technology is active, a text box's first change builds no accessibility
// interface; once one is, the box has its full interface.
TEST(BoundWidgets, AccessibilityInterfaceBuiltOnceActive)
{
    forms::TextBox box;
    box.setText(QStringLiteral("Client 1"));
    QAccessibleInterface *dormant = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(dormant, nullptr);
    EXPECT_FALSE(dormant->isValid());
    QAccessible::setActive(true);
    QAccessibleInterface *full = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->isValid());
    EXPECT_EQ(full->role(), QAccessible::EditableText);
    EXPECT_EQ(full->text(QAccessible::Value), QStringLiteral("Client 1"));
    QAccessible::setActive(false);
}

namespace {
// What a check box tells, in order, with the state it shows at each notice.
void watchBox(QCheckBox &box)
{
    auto *heard = new QStringList;
    QObject::connect(&box, &QObject::destroyed, [heard] { delete heard; });
    const auto state = [&box] {
        return QStringLiteral("%1/%2").arg(int(box.checkState())).arg(box.isChecked() ? 1 : 0);
    };
    QObject::connect(&box, &QAbstractButton::toggled, [heard, state](bool on) {
        heard->append(QStringLiteral("toggled %1 %2").arg(on ? 1 : 0).arg(state()));
    });
    QObject::connect(&box, &QCheckBox::stateChanged, [heard, state](int s) {
        heard->append(QStringLiteral("state %1 %2").arg(s).arg(state()));
    });
    box.setProperty("heard", QVariant::fromValue(static_cast<void *>(heard)));
}
QStringList &heardBy(QCheckBox &box)
{
    return *static_cast<QStringList *>(box.property("heard").value<void *>());
}
} // namespace

// A bound check box loaded from each state to each value ends as Qt's own box set the same way
// does, with the same notices in the same order (unchecking it no longer lists its parent's
// buttons), and no change marked; an auto-exclusive box is left to Qt.
TEST(BoundWidgets, CheckBoxLoadedAsQtSetsIt)
{
    const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    const QVariant values[] = {QVariant(false), QVariant(true), QVariant(), QVariant(QStringLiteral("0")),
                               QVariant(QStringLiteral("Vrai"))};
    for (const bool autoExclusive : {false, true})
        for (const Qt::CheckState from : states)
            for (const QVariant &value : values) {
                SCOPED_TRACE(QStringLiteral("from %1 to %2%3")
                                 .arg(int(from))
                                 .arg(value.isNull() ? QStringLiteral("Null") : value.toString(),
                                      autoExclusive ? QStringLiteral(", auto-exclusive") : QString())
                                 .toStdString());
                QWidget page, peerPage;
                auto *bound = new forms::CheckBox(&page);
                auto *peer = new QCheckBox(&peerPage);
                new QRadioButton(&page); // siblings, as on a record page
                new QRadioButton(&peerPage);
                for (QCheckBox *box : {static_cast<QCheckBox *>(bound), peer}) {
                    box->setAutoExclusive(autoExclusive);
                    box->setCheckState(from);
                    watchBox(*box);
                }
                bound->load(value, db::FieldType::Boolean);
                // What the load did before: the state set, the grey dropped for a value.
                const bool on = value.typeId() == QMetaType::Bool
                                    ? value.toBool()
                                    : value.toString() == QStringLiteral("Vrai");
                peer->setCheckState(value.isNull() ? Qt::PartiallyChecked
                                                   : (on ? Qt::Checked : Qt::Unchecked));
                if (!value.isNull())
                    peer->setTristate(false);
                EXPECT_EQ(bound->checkState(), peer->checkState());
                EXPECT_EQ(bound->isChecked(), peer->isChecked());
                EXPECT_EQ(bound->isTristate(), peer->isTristate());
                EXPECT_EQ(heardBy(*bound), heardBy(*peer));
                EXPECT_FALSE(bound->dataChanged());
                if (autoExclusive)
                    continue; // Qt's own box: it refuses to uncheck the only checked one
                // Clicked afterwards, it turns as before.
                bound->click();
                EXPECT_EQ(bound->value(), bound->checkState() == Qt::Checked ? 1 : 0);
                EXPECT_TRUE(bound->dataChanged());
            }
}

// A date field shows a date read with its time of day as the date alone, telling that text
// once, the cursor after it as before; loaded again, it tells nothing.
TEST(BoundWidgets, DateFieldShowsTheDateOnce)
{
    forms::DateField date;
    QStringList heard;
    QObject::connect(&date, &QLineEdit::textChanged, [&heard](const QString &t) { heard.append(t); });
    const QDateTime read(QDate(2009, 3, 1), QTime(14, 30));
    date.load(read, db::FieldType::Date);
    EXPECT_EQ(date.text(), QStringLiteral("01/03/2009"));
    EXPECT_EQ(heard, QStringList{QStringLiteral("01/03/2009")});
    EXPECT_EQ(date.cursorPosition(), 10);
    EXPECT_FALSE(date.dataChanged());
    date.load(read, db::FieldType::Date);
    EXPECT_EQ(heard.size(), 1);
    EXPECT_EQ(date.cursorPosition(), 10);
    date.load(QVariant(), db::FieldType::Date);
    EXPECT_TRUE(date.isNull());
    EXPECT_EQ(date.fieldValue(db::FieldType::Date), QVariant());
}

// A list combo's drop-down table is made when first needed: until then the combo lists its rows,
// shows and writes the loaded value; made late (dropped down with F4), the table shows the rows,
// the headings and widths given before, the chosen row kept and no change marked.
TEST(BoundWidgets, ListComboDropDownMadeWhenFirstNeeded)
{
    auto demo = DemoDb::sqlite(3);
    RecordControl control;
    control.setDatabase(&demo->database());
    control.setRecordSource(QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE"));
    QWidget page;
    auto *list = new forms::MultiColumnCombo(&page);
    list->setColumnHeaders({QStringLiteral("Code"), QStringLiteral("Nom")});
    list->setEditColumn(0);
    list->setBoundColumn(0);
    list->setColumnWidthTwips(1, 1500);
    list->addRows({{QStringLiteral("C001"), QStringLiteral("Nom 1")},
                   {QStringLiteral("C002"), QStringLiteral("Nom 2")},
                   {QStringLiteral("C003"), QStringLiteral("Nom 3")}});
    list->setDataField(QStringLiteral("DEM_CODE"));
    list->setDataSource(&control);
    control.refresh();
    control.moveNext();
    EXPECT_FALSE(list->tableViewMade());
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_EQ(list->currentText(), QStringLiteral("C002"));
    EXPECT_EQ(list->fieldValue(db::FieldType::Text).toString(), QStringLiteral("C002"));
    page.show();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F4);
    QTableView *table = list->tableView();
    ASSERT_TRUE(list->tableViewMade());
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(table->model()->index(2, 1).data().toString(), QStringLiteral("Nom 3"));
    EXPECT_FALSE(table->horizontalHeader()->isHidden());
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_FALSE(list->dataChanged());
    list->hidePopup();
    control.moveNext();
    EXPECT_EQ(list->currentText(), QStringLiteral("C003"));
    EXPECT_FALSE(list->dataChanged());

    forms::MultiColumnCombo widths;
    widths.setColumnCount(2);
    widths.setColumnWidthTwips(1, 1500);
    EXPECT_EQ(widths.tableView()->columnWidth(1), desktop::toPixelsX(1500, widths.screen()));
    EXPECT_TRUE(widths.tableView()->horizontalHeader()->isHidden());
}

// A memo or text box loaded again with the text it shows, its cursor moved or its view scrolled
// without typing, comes back to the start of the text, as a new text does.
TEST(BoundWidgets, LoadingTheShownTextAgainGoesBackToItsStart)
{
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines.append(QStringLiteral("Ligne %1").arg(i));
    const QString text = lines.join(QLatin1Char('\n'));
    forms::MemoBox note;
    note.resize(200, 80);
    note.show();
    note.load(text, db::FieldType::Memo);
    EXPECT_EQ(note.verticalScrollBar()->value(), 0);
    note.verticalScrollBar()->setValue(note.verticalScrollBar()->maximum());
    ASSERT_GT(note.verticalScrollBar()->value(), 0);
    note.load(text, db::FieldType::Memo);
    EXPECT_EQ(note.verticalScrollBar()->value(), 0);
    note.setFocus();
    QTest::keyClick(&note, Qt::Key_End, Qt::ControlModifier);
    note.load(text, db::FieldType::Memo);
    EXPECT_EQ(note.textCursor().position(), 0);

    forms::TextBox box;
    box.load(QStringLiteral("Client 1"), db::FieldType::Text);
    box.setCursorPosition(4);
    box.load(QStringLiteral("Client 1"), db::FieldType::Text);
    EXPECT_EQ(box.cursorPosition(), 0);
    box.setSelection(0, 3);
    box.load(QStringLiteral("Client 1"), db::FieldType::Text);
    EXPECT_FALSE(box.hasSelectedText());
    EXPECT_FALSE(box.dataChanged());
}
