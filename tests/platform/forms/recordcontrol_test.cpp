// The record control over both engines, with text boxes bound to it.
#include "db/dberror.h"
#include "db/recordset.h"
#include "demodb.h"
#include "forms/boundwidgets.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using forms::RecordControl;

namespace {

struct Bound {
    explicit Bound(db::Database &database,
                   const QString &source = QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE"))
    {
        control.setDatabase(&database);
        control.setRecordSource(source);
        code.setDataField(QStringLiteral("DEM_CODE"));
        name.setDataField(QStringLiteral("DEM_NOM"));
        amount.setDataField(QStringLiteral("DEM_MONTANT"));
        note.setDataField(QStringLiteral("DEM_NOTE"));
        for (forms::BoundField *f : std::initializer_list<forms::BoundField *>{&code, &name, &amount, &note})
            f->setDataSource(&control);
        control.refresh();
    }
    RecordControl control;
    forms::TextBox code, name, amount, note;
};

// The scenario every engine must pass: move, edit, save, cancel, add, delete.
void roundTrip(DemoDb &demo)
{
    Bound b(demo.database());
    EXPECT_EQ(b.code.text(), QStringLiteral("C001"));
    EXPECT_TRUE(b.control.moveNext());
    EXPECT_EQ(b.code.text(), QStringLiteral("C002"));

    b.name.setText(QStringLiteral("Changé"));
    EXPECT_TRUE(b.name.dataChanged());
    EXPECT_TRUE(b.control.isDirty());
    EXPECT_TRUE(b.control.update());
    EXPECT_FALSE(b.name.dataChanged());
    EXPECT_EQ(
        demo.scalar(QStringLiteral("SELECT DEM_NOM FROM TDEMO WHERE DEM_CODE = ?"), {QStringLiteral("C002")})
            .toString(),
        QStringLiteral("Changé"));

    b.name.setText(QStringLiteral("Oublié"));
    b.control.cancelUpdate();
    EXPECT_EQ(b.name.text(), QStringLiteral("Changé"));
    EXPECT_FALSE(b.control.isDirty());

    ASSERT_TRUE(b.control.addNew());
    EXPECT_EQ(b.control.editMode(), db::EditMode::Add);
    EXPECT_TRUE(b.code.text().isEmpty());
    b.code.setText(QStringLiteral("C900"));
    b.amount.setText(QStringLiteral("12,25"));
    ASSERT_TRUE(b.control.update());
    EXPECT_EQ(b.code.text(), QStringLiteral("C900")); // the new record is current
    EXPECT_DOUBLE_EQ(demo.scalar(QStringLiteral("SELECT DEM_MONTANT FROM TDEMO WHERE DEM_CODE = ?"),
                                 {QStringLiteral("C900")})
                         .toDouble(),
                     12.25);
    EXPECT_TRUE(
        demo.scalar(QStringLiteral("SELECT DEM_NOTE FROM TDEMO WHERE DEM_CODE = ?"), {QStringLiteral("C900")})
            .isNull());

    b.control.refresh();
    b.control.moveFirst();
    ASSERT_TRUE(b.control.remove());
    EXPECT_EQ(b.code.text(), QStringLiteral("C002"));
    EXPECT_EQ(
        demo.scalar(QStringLiteral("SELECT COUNT(*) FROM TDEMO WHERE DEM_CODE = ?"), {QStringLiteral("C001")})
            .toInt(),
        0);
}

} // namespace

TEST(RecordControl, RoundTripOnSqlite)
{
    auto demo = DemoDb::sqlite();
    roundTrip(*demo);
}

TEST(RecordControl, RoundTripOnPostgres)
{
    REQUIRE_PG();
    auto demo = DemoDb::postgres();
    roundTrip(*demo);
}

TEST(RecordControl, MovesStopAtTheEndsAndSignalEachChange)
{
    auto demo = DemoDb::sqlite(3);
    Bound b(demo->database());
    QSignalSpy repositions(&b.control, &RecordControl::reposition);
    EXPECT_FALSE(b.control.movePrevious());
    EXPECT_EQ(b.code.text(), QStringLiteral("C001"));
    EXPECT_TRUE(b.control.moveLast());
    EXPECT_EQ(b.code.text(), QStringLiteral("C003"));
    EXPECT_FALSE(b.control.moveNext());
    EXPECT_EQ(b.code.text(), QStringLiteral("C003"));
    EXPECT_TRUE(b.control.hasRecord());
    EXPECT_EQ(b.control.absolutePosition(), 2);
    EXPECT_TRUE(b.control.moveTo(1));
    EXPECT_EQ(b.code.text(), QStringLiteral("C002"));
    EXPECT_EQ(repositions.count(), 4);

    const db::Bookmark mark = b.control.bookmark();
    b.control.moveFirst();
    EXPECT_TRUE(b.control.setBookmark(mark));
    EXPECT_EQ(b.code.text(), QStringLiteral("C002"));
}

TEST(RecordControl, ValidateCancelsOrDropsAndMovingWritesByDefault)
{
    auto demo = DemoDb::sqlite(3);
    Bound b(demo->database());
    const auto nameOf = [&](const char *code) {
        return demo
            ->scalar(QStringLiteral("SELECT DEM_NOM FROM TDEMO WHERE DEM_CODE = ?"),
                     {QString::fromLatin1(code)})
            .toString();
    };

    // A handler that cancels: nothing moves, the change stays in the field.
    auto cancel =
        QObject::connect(&b.control, &RecordControl::validate, [](RecordControl::Action *action, bool *) {
            *action = RecordControl::Action::Cancel;
        });
    b.name.setText(QStringLiteral("Gardé"));
    EXPECT_FALSE(b.control.moveNext());
    EXPECT_EQ(b.code.text(), QStringLiteral("C001"));
    EXPECT_TRUE(b.name.dataChanged());
    QObject::disconnect(cancel);

    // A handler that drops the changes: the move happens, nothing is written.
    auto drop = QObject::connect(&b.control, &RecordControl::validate,
                                 [](RecordControl::Action *, bool *save) { *save = false; });
    EXPECT_TRUE(b.control.moveNext());
    EXPECT_EQ(nameOf("C001"), QStringLiteral("Nom 1"));
    QObject::disconnect(drop);

    // No handler: the changed field is written before the move.
    b.name.setText(QStringLiteral("Écrit"));
    EXPECT_TRUE(b.control.moveNext());
    EXPECT_EQ(nameOf("C002"), QStringLiteral("Écrit"));
    EXPECT_EQ(b.code.text(), QStringLiteral("C003"));
}

TEST(RecordControl, NullAndEmptyTextStayDistinct)
{
    auto demo = DemoDb::sqlite(2);
    Bound b(demo->database());
    const auto noteOf = [&](const char *code) {
        return demo->scalar(QStringLiteral("SELECT DEM_NOTE FROM TDEMO WHERE DEM_CODE = ?"),
                            {QString::fromLatin1(code)});
    };
    // A Null field typed into and emptied again stays Null; a cleared text becomes ''.
    b.note.setText(QStringLiteral("x"));
    b.note.clear();
    b.name.clear();
    ASSERT_TRUE(b.control.update());
    EXPECT_TRUE(noteOf("C001").isNull());
    const QVariant name = demo->scalar(QStringLiteral("SELECT DEM_NOM FROM TDEMO WHERE DEM_CODE = ?"),
                                       {QStringLiteral("C001")});
    EXPECT_FALSE(name.isNull());
    EXPECT_EQ(name.toString(), QString());

    b.note.setText(QStringLiteral("texte"));
    ASSERT_TRUE(b.control.update());
    b.note.setNull();
    ASSERT_TRUE(b.control.update());
    EXPECT_TRUE(noteOf("C001").isNull());
}

// A text written to the record keeps no control character but tab and line breaks: a NUL would
// end it in the documents and on PostgreSQL.
void controlCharacters(DemoDb &demo)
{
    Bound b(demo.database());
    const auto stored = [&] {
        return demo.scalar(QStringLiteral("SELECT DEM_NOM FROM TDEMO WHERE DEM_CODE = ?"), {QStringLiteral("C001")})
            .toString();
    };
    struct Case {
        QString shown, held;
    };
    const Case cases[] = {
        {QStringLiteral("Vis") + QChar(0) + QStringLiteral("M8"), QStringLiteral("VisM8")},
        {QString::fromUtf8("a\x01\x07\x08\x0b\x0c\x1b\x1f\x7f" "b"), QStringLiteral("ab")},
        {QStringLiteral("a") + QChar(0x85) + QStringLiteral("b"), QStringLiteral("ab")},
        {QStringLiteral("a\tb\r\nc\nd\re"), QStringLiteral("a\tb\r\nc\nd\re")},
        {QString(QChar(0)), QString()},
    };
    for (const Case &c : cases) {
        b.name.setText(c.shown);
        ASSERT_TRUE(b.control.update());
        EXPECT_EQ(stored(), c.held) << c.shown.toStdString();
    }
}

TEST(RecordControl, StoredTextsKeepNoControlCharacterOnSqlite)
{
    auto demo = DemoDb::sqlite(1);
    controlCharacters(*demo);
}

TEST(RecordControl, StoredTextsKeepNoControlCharacterOnPostgres)
{
    REQUIRE_PG();
    auto demo = DemoDb::postgres(1);
    controlCharacters(*demo);
}

TEST(RecordControl, ATextThatIsNoNumberIsRefusedAndKept)
{
    auto demo = DemoDb::sqlite(1);
    Bound b(demo->database());
    b.amount.setText(QStringLiteral("douze"));
    try {
        b.control.update();
        FAIL() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrTypeMismatch);
    }
    EXPECT_EQ(b.amount.text(), QStringLiteral("douze"));
    EXPECT_TRUE(b.amount.dataChanged());
    b.control.cancelUpdate();
    EXPECT_EQ(b.amount.text(), QStringLiteral("10.5").replace(QLatin1Char('.'), forms::decimalMark()));
}

TEST(RecordControl, RecordSourceTakesEffectAtRefresh)
{
    auto demo = DemoDb::sqlite(4);
    Bound b(demo->database(), QStringLiteral("TDEMO"));
    EXPECT_EQ(b.code.text(), QStringLiteral("C001"));
    QSignalSpy refreshed(&b.control, &RecordControl::refreshed);
    b.control.setRecordSource(
        QStringLiteral("SELECT * FROM TDEMO WHERE DEM_CAT = 'B' ORDER BY DEM_CODE DESC"));
    EXPECT_EQ(b.code.text(), QStringLiteral("C001"));
    b.control.refresh();
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(b.code.text(), QStringLiteral("C004"));

    // A source with no row: the fields are empty and nothing is current.
    b.control.setRecordSource(QStringLiteral("SELECT * FROM TDEMO WHERE DEM_CAT = 'Z'"));
    b.control.refresh();
    EXPECT_FALSE(b.control.hasRecord());
    EXPECT_TRUE(b.code.text().isEmpty());
    EXPECT_FALSE(b.control.moveNext());
}

TEST(RecordControl, RecordSourceValuesAreBound)
{
    auto demo = DemoDb::sqlite(4);
    Bound b(demo->database(), QStringLiteral("TDEMO"));
    // Values that would break or widen the text if pasted into it.
    const QVariantList hostile[] = {
        {QStringLiteral("B' OR '1'='1")},
        {QStringLiteral("B'); DELETE FROM TDEMO; --")},
    };
    for (const QVariantList &params : hostile) {
        b.control.setRecordSource(QStringLiteral("SELECT * FROM TDEMO WHERE DEM_CAT = ?"), params);
        b.control.refresh();
        EXPECT_FALSE(b.control.hasRecord()) << params.first().toString().toStdString();
    }
    EXPECT_EQ(demo->scalar(QStringLiteral("SELECT COUNT(*) FROM TDEMO")).toInt(), 4);

    b.control.setRecordSource(QStringLiteral("SELECT * FROM TDEMO WHERE DEM_CAT = ? AND DEM_CODE <> ? "
                                             "ORDER BY DEM_CODE DESC"),
                              {QStringLiteral("B"), QStringLiteral("C004")});
    EXPECT_EQ(b.control.recordSourceParameters().size(), 2);
    b.control.refresh();
    ASSERT_TRUE(b.control.hasRecord());
    EXPECT_EQ(b.code.text(), QStringLiteral("C002"));
    // The bound record set still writes.
    b.name.setText(QStringLiteral("Nom lié"));
    EXPECT_TRUE(b.control.update());
    EXPECT_EQ(demo->scalar(QStringLiteral("SELECT DEM_NOM FROM TDEMO WHERE DEM_CODE = 'C002'")).toString(),
              QStringLiteral("Nom lié"));

    // A new text without values drops the old ones.
    b.control.setRecordSource(QStringLiteral("TDEMO"));
    EXPECT_TRUE(b.control.recordSourceParameters().isEmpty());
    b.control.refresh();
    EXPECT_EQ(b.code.text(), QStringLiteral("C001"));
}

TEST(RecordControl, WithoutDatabaseRefreshFails)
{
    RecordControl control;
    control.setRecordSource(QStringLiteral("TDEMO"));
    EXPECT_THROW(control.refresh(), db::DbError);
}
