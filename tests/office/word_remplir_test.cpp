// Filling a document from records: whole records, runs of rows, free fields and check boxes.

#include "office/appelword.h"
#include "office/remplirsignets.h"
#include "wordfixture.h"
#include "wordtemplates.h"

#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "schema/catalogue.h"

#include <QFile>

using namespace wordtest;
using office::Obj_Word;
using office::WordObject;

namespace {

QString enregistrer(WordObject &w, const QString &path)
{
    EXPECT_TRUE(Obj_Word().W_FichierEnregistrerSous(w, path));
    return path;
}

bool coche(const QString &docx, const QString &tag)
{
    const Xml xml(docx, QStringLiteral("word/document.xml"));
    const QByteArray xpath =
        "//w:sdt[w:sdtPr/w:tag/@w:val='" + tag.toUtf8() + "']/w:sdtPr/w14:checkbox/w14:checked";
    return QString::fromUtf8(xml.node(xpath.constData()).attribute("w14:val").value()) == QLatin1String("1");
}

} // namespace

TEST(RemplirSignets, RecordFieldsIntoTheirBookmarksAndCheckBoxes)
{
    WordFamily f;
    // A record whose fields are named like the template's bookmarks and check boxes.
    core::ctx().Db_Appli->tableDefs().createTable(
        {QStringLiteral("TREC"),
         {schema::text(QStringLiteral("TYPVEH"), 50), schema::text(QStringLiteral("IMMAT"), 50),
          schema::text(QStringLiteral("NUMDEV"), 50), schema::memo(QStringLiteral("RESUME")),
          schema::column(QStringLiteral("affuserx1"), db::FieldType::Boolean),
          schema::column(QStringLiteral("AFFUSERX2"), db::FieldType::Boolean)},
         {},
         {}});
    f.sql(QStringLiteral("INSERT INTO TREC VALUES (?, ?, ?, ?, ?, ?)"),
          {QStringLiteral("Semi-remorque"), QStringLiteral("   "), QVariant(), QStringLiteral("Isolation"),
           true, false});
    auto rs = core::ctx().Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TREC"));
    WordObject w;
    ASSERT_TRUE(office::appel_word(w, WordFamily::modeles() + QStringLiteral("FACGEN")));
    office::Remplir_Signets(*rs, w);
    const QString out = enregistrer(w, f.dossier() + QStringLiteral("r.FAC"));
    EXPECT_EQ(texteSignet(out, QStringLiteral("TYPVEH")), QStringLiteral("Semi-remorque"));
    EXPECT_EQ(texteSignet(out, QStringLiteral("IMMAT")), QStringLiteral("XXXX"));  // blanks only: kept
    EXPECT_EQ(texteSignet(out, QStringLiteral("NUMDEV")), QStringLiteral("XXXX")); // Null: kept
    EXPECT_EQ(texteSignet(out, QStringLiteral("RESUME")), QStringLiteral("Isolation"));
    EXPECT_TRUE(coche(out, QStringLiteral("AFFUSERX1"))); // names compare without case
    EXPECT_FALSE(coche(out, QStringLiteral("AFFUSERX2")));
    EXPECT_TRUE(f.takeMessages().isEmpty());
}

TEST(RemplirSignets, RunOfRowsNumbersItsBookmarks)
{
    WordFamily f;
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    b.body = p(bm(QStringLiteral("TCLI_CONTACT_NOM1"), r("nom")) + r(" ") +
               bm(QStringLiteral("TCLI_CONTACT_TEL1"), r("tel"))) +
             p(bm(QStringLiteral("TCLI_CONTACT_NOM2"), r("nom")) + r(" ") +
               bm(QStringLiteral("TCLI_CONTACT_TEL2"), r("tel")));
    b.write(f.dossier() + QStringLiteral("CONTACTS.dotx"));
    const QVariantList rows[] = {{1, QStringLiteral("Paul Morel"), QStringLiteral("   ")},
                                 {2, QStringLiteral("Anne Roy"), QVariant()},
                                 {3, QStringLiteral("Luc Petit"), QStringLiteral("0611")}};
    for (const QVariantList &row : rows)
        f.sql(QStringLiteral(
                  "INSERT INTO TCLI_CONTACT (TCLI_CONTACT_CODCLI, TCLI_CONTACT_Num, TCLI_CONTACT_NOM, "
                  "TCLI_CONTACT_Tel) VALUES ('CARRO01', ?, ?, ?)"),
              row);
    auto rs = core::ctx().Db_Appli->openRecordset(
        QStringLiteral(
            "SELECT TCLI_CONTACT_NOM, TCLI_CONTACT_Tel FROM TCLI_CONTACT WHERE TCLI_CONTACT_CODCLI = ? "
            "ORDER BY TCLI_CONTACT_Num"),
        {QStringLiteral("CARRO01")});
    WordObject w;
    ASSERT_TRUE(office::appel_word(w, f.dossier() + QStringLiteral("CONTACTS")));
    office::Remplir_Signets_Lignes(*rs, w);
    EXPECT_TRUE(rs->eof());
    const QString out = enregistrer(w, f.dossier() + QStringLiteral("c.docx"));
    EXPECT_EQ(texteSignet(out, QStringLiteral("TCLI_CONTACT_NOM1")), QStringLiteral("Paul Morel"));
    EXPECT_EQ(texteSignet(out, QStringLiteral("TCLI_CONTACT_TEL1")),
              QStringLiteral("   ")); // typed unchanged
    EXPECT_EQ(texteSignet(out, QStringLiteral("TCLI_CONTACT_NOM2")), QStringLiteral("Anne Roy"));
    EXPECT_EQ(texteSignet(out, QStringLiteral("TCLI_CONTACT_TEL2")), QStringLiteral("tel")); // Null: kept
    EXPECT_FALSE(Xml(out, QStringLiteral("word/document.xml")).text().contains(QStringLiteral("Luc Petit")));
    EXPECT_TRUE(f.takeMessages().isEmpty());

    // Already past its last row: nothing filled.
    Obj_Word().W_FichierNouveau(w, QString(f.dossier() + QStringLiteral("CONTACTS")));
    office::Remplir_Signets_Lignes(*rs, w);
    EXPECT_EQ(w->activeDocument()->bookmarks().range(QStringLiteral("TCLI_CONTACT_NOM1")).text(),
              QStringLiteral("nom"));
}

TEST(RemplirSignets, JobAndCustomerFreeFields)
{
    WordFamily f;
    // Labels: typed field 1 and check box 1 and 2 in use, typed field 2 not.
    f.sql(QStringLiteral("DELETE FROM TPAR")); // the demo's record
    f.sql(QStringLiteral("INSERT INTO TPAR (TPAR_AFFUSER1_LIB) VALUES ('Option carrosserie')"));
    auto &defs = core::ctx().Db_Appli->tableDefs();
    for (const char *name : {"TPAR_AFFUSERX1_LIB", "TPAR_AFFUSERX2_LIB"})
        defs.addColumn(QStringLiteral("TPAR"), schema::text(QString::fromLatin1(name), 30));
    f.sql(QStringLiteral("UPDATE TPAR SET TPAR_AFFUSERX1_LIB = 'Isotherme', TPAR_AFFUSERX2_LIB = 'Froid'"));
    f.sql(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_USER1, TAFF_USER2, TAFF_USERX1, TAFF_USERX2) "
                         "VALUES ('A0012', 'Hayon', 'Caché', ?, ?)"),
          {true, false});
    f.sql(QStringLiteral(
        "UPDATE TCLI SET TCLI_USER1 = 'Flotte 12', TCLI_USER2 = NULL, TCLI_Notes1 = 'Client fidèle', "
        "TCLI_Notes3 = '' WHERE TCLI_Code = 'CARRO01'"));
    auto job = core::ctx().Db_Appli->openTable(QStringLiteral("TAFF"));
    ASSERT_TRUE(core::ctx().Rs_TCLI->seek(QStringLiteral("="), {QStringLiteral("CARRO01")}));

    // The template's second box starts ticked: a False free field unticks it.
    DocxBuilder b = modeleFacgen();
    b.body.replace(caseACocher(QStringLiteral("AFFUSERX2")), caseACocher(QStringLiteral("AFFUSERX2"), true));
    b.write(f.dossier() + QStringLiteral("FACGEN.dotx"));
    WordObject w;
    ASSERT_TRUE(office::appel_word(w, f.dossier() + QStringLiteral("FACGEN")));
    office::compo_user_aff(w, *job);
    office::compo_user_cli(w, *core::ctx().Rs_TCLI);
    office::compo_notes_cli(w, *core::ctx().Rs_TCLI);
    const QString out = enregistrer(w, f.dossier() + QStringLiteral("u.FAC"));
    const struct {
        const char *bookmark;
        const char *text;
    } expected[] = {{"AFFUSER1", "Hayon"}, {"AFFUSER2", "XXXX"},           {"CLIUSER1", "Flotte 12"},
                    {"CLIUSER2", "XXXX"},  {"CLINOTES1", "Client fidèle"}, {"CLINOTES2", "XXXX"},
                    {"CLINOTES3", ""}};
    for (const auto &e : expected)
        EXPECT_EQ(texteSignet(out, QString::fromLatin1(e.bookmark)), QString::fromUtf8(e.text)) << e.bookmark;
    EXPECT_TRUE(coche(out, QStringLiteral("AFFUSERX1")));
    EXPECT_FALSE(coche(out, QStringLiteral("AFFUSERX2")));
}
