#include "wordtestutil.h"

using namespace wordtest;

namespace {

QString contentControl(const QString &tag, const QString &alias, bool checked)
{
    return QStringLiteral(
               "<w:sdt><w:sdtPr>%1%2<w:id w:val=\"7\"/><w14:checkbox><w14:checked w14:val=\"%3\"/>"
               "<w14:checkedState w14:val=\"2612\" w14:font=\"MS Gothic\"/>"
               "<w14:uncheckedState w14:val=\"2610\" w14:font=\"MS Gothic\"/></w14:checkbox></w:sdtPr>"
               "<w:sdtContent><w:r><w:rPr><w:rFonts w:ascii=\"MS Gothic\" w:hAnsi=\"MS Gothic\"/></w:rPr>"
               "<w:t>%4</w:t></w:r></w:sdtContent></w:sdt>")
        .arg(alias.isEmpty() ? QString() : QStringLiteral("<w:alias w:val=\"%1\"/>").arg(alias),
             tag.isEmpty() ? QString() : QStringLiteral("<w:tag w:val=\"%1\"/>").arg(tag),
             checked ? QStringLiteral("1") : QStringLiteral("0"),
             checked ? QString(QChar(0x2612)) : QString(QChar(0x2610)));
}

QString formField(const QString &name)
{
    return QStringLiteral(
               "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"%1\"/><w:enabled/>"
               "<w:calcOnExit w:val=\"0\"/><w:checkBox><w:sizeAuto/><w:default w:val=\"0\"/></w:checkBox></w:ffData>"
               "</w:fldChar></w:r><w:r><w:instrText xml:space=\"preserve\"> FORMCHECKBOX </w:instrText></w:r>"
               "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>")
        .arg(name);
}

TEST(WordCheckBoxes, TickedByNameBothKinds)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body =
        p(r("Option 1 ") + contentControl(QStringLiteral("AFFUSERX1"), QStringLiteral("Choix 1"), false)) +
        p(r("Assure ") + formField(QStringLiteral("TAFF_Assur_PEC"))) +
        p(r("Option 2 ") + contentControl(QString(), QStringLiteral("Choix 2"), true));
    b.write(dir.file(QStringLiteral("c.dotx")));
    word::Application app;
    word::Document *doc = app.add(dir.file(QStringLiteral("c.dotx")));
    const QList<word::CheckBox> boxes = doc->checkBoxes();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes.at(0).name(), QStringLiteral("AFFUSERX1"));
    EXPECT_EQ(boxes.at(1).kind(), word::CheckBox::Kind::FormField);
    EXPECT_EQ(boxes.at(2).name(), QStringLiteral("Choix 2"));
    EXPECT_TRUE(boxes.at(2).isChecked());
    EXPECT_EQ(doc->fieldCount(), 1);

    struct Case
    {
        const char *name;
        Qt::CaseSensitivity cs;
        bool found;
    };
    for (const Case &c :
         {Case{"affuserx1", Qt::CaseInsensitive, true}, Case{"affuserx1", Qt::CaseSensitive, false},
          Case{"AFFUSERX1", Qt::CaseSensitive, true}, Case{"taff_assur_pec", Qt::CaseInsensitive, true},
          Case{"AFFUSERX2", Qt::CaseInsensitive, false}})
        EXPECT_EQ(doc->checkBox(QString::fromLatin1(c.name), c.cs).has_value(), c.found) << c.name;

    doc->checkBox(QStringLiteral("affuserx1"))->setChecked(true);
    doc->checkBox(QStringLiteral("TAFF_ASSUR_PEC"))->setChecked(true);
    doc->checkBox(QStringLiteral("Choix 2"))->setChecked(false);
    EXPECT_TRUE(doc->checkBox(QStringLiteral("AFFUSERX1"))->isChecked());
    EXPECT_TRUE(doc->checkBox(QStringLiteral("TAFF_Assur_PEC"))->isChecked());
    const QString out = dir.file(QStringLiteral("c.FAC"));
    ASSERT_TRUE(doc->saveAs(out));
    const Xml xml(out, QStringLiteral("word/document.xml"));
    EXPECT_STREQ(
        xml.node("//w:sdt[w:sdtPr/w:tag/@w:val='AFFUSERX1']//w14:checked").attribute("w14:val").value(), "1");
    EXPECT_EQ(Xml::textOf(xml.node("//w:sdt[w:sdtPr/w:tag/@w:val='AFFUSERX1']/w:sdtContent")),
              QString(QChar(0x2612)));
    EXPECT_STREQ(xml.node("//w:ffData[w:name/@w:val='TAFF_Assur_PEC']/w:checkBox/w:checked")
                     .attribute("w:val")
                     .value(),
                 "1");
    EXPECT_EQ(Xml::textOf(xml.node("//w:sdt[w:sdtPr/w:alias/@w:val='Choix 2']/w:sdtContent")),
              QString(QChar(0x2610)));
    // The form field's code is not text.
    EXPECT_EQ(doc->content().text().section(QLatin1Char('\r'), 1, 1), QStringLiteral("Assure "));
}

} // namespace
