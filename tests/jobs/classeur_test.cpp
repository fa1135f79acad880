// The calculation workbooks of a job: template entries, workbook names and folders, opening or
// creating, and the sheet filled from the job, on a real family folder.
#include "familyfixture.h"
#include "jobs/classeur.h"

#include "core/reglages.h"
#include "db/database.h"
#include "db/recordset.h"
#include "excel/conversion.h"
#include "excel/handoff.h"
#include "excel/workbook.h"
#include "word/libreoffice.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace jobs;
using excel::CellRef;
using excel::CellValue;

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
namespace excel {
void PrintTo(const CellValue &value, std::ostream *os)
{
    *os << int(value.type()) << " \"" << value.toString().toStdString() << '"';
}
} // namespace excel

namespace {

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

void touch(const QString &path, const QByteArray &data = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A template of two sheets, "Calcul" and "Autre", with these names (name, "Sheet!$A$1").
void writeTemplate(const QString &path, const QList<std::pair<QString, QString>> &names)
{
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    QByteArray defined;
    for (const auto &[name, ref] : names)
        defined += "<definedName name=\"" + name.toUtf8() + "\">" + ref.toUtf8() + "</definedName>";
    const QByteArray sheet =
        decl +
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>modèle</t></is></c></row></sheetData></worksheet>)";
    const QList<std::pair<QString, QByteArray>> parts = {
        {S("[Content_Types].xml"),
         decl +
             R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)"},
        {S("_rels/.rels"),
         decl +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {S("xl/workbook.xml"),
         decl +
             R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab="0"/></bookViews><sheets><sheet name="Calcul" sheetId="1" r:id="rId1"/><sheet name="Autre" sheetId="2" r:id="rId2"/></sheets><definedNames>)" +
             defined + "</definedNames></workbook>"},
        {S("xl/_rels/workbook.xml.rels"),
         decl +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/></Relationships>)"},
        {S("xl/worksheets/sheet1.xml"), sheet},
        {S("xl/worksheets/sheet2.xml"), sheet},
    };
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto &[name, data] : parts) {
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        file.write(data);
        file.close();
    }
    zip.close();
}

TEST(ClasseurNoms, EntriesAndWorkbookNames)
{
    EXPECT_EQ(motifModeles(S("  ")), S("*.XLT*"));
    EXPECT_EQ(motifModeles(S("CALC*.XLTX")), S("CALC*.XLTX"));
    const struct {
        const char *fichier;
        const char *entree;
    } entrees[] = {{"Devis.xlt", "DEVIS"},
                   {"Chiffrage.XLTX", "CHIFFRAGE"},
                   {"devis.xlt.xltx", "DEVIS"},
                   {"Calcul.xltm", "CALCULM"}};
    for (const auto &e : entrees)
        EXPECT_EQ(entreeModele(S(e.fichier)), S(e.entree)) << e.fichier;

    const struct {
        bool multi;
        bool commun;
        int numSeq;
        const char *nom;
    } noms[] = {{false, false, 0, "DEVIS_K0042.xls"},
                {false, true, 2, "DEVIS_K0042.xls"},
                {true, false, 2, "DEVIS_K0042_2.xls"},
                {true, true, 2, "DEVIS_K0042_.xls"},
                {true, false, 12, "DEVIS_K0042_12.xls"}};
    for (const auto &n : noms)
        EXPECT_EQ(nomClasseur(S("DEVIS"), S("K0042"), partieUnite(n.multi, n.commun, n.numSeq)), S(n.nom))
            << n.nom;

    const struct {
        const char *texte;
        std::optional<qint16> numSeq;
    } unites[] = {{"2", 2},           {" 12 ", 12},
                  {"2.5", 2},         {"3.5", 4},
                  {"-1", -1},         {"40000", std::nullopt},
                  {"", std::nullopt}, {"deux", std::nullopt}};
    for (const auto &u : unites)
        EXPECT_EQ(numSeqChoisi(S(u.texte)), u.numSeq) << u.texte;

    EXPECT_EQ(choixClasseur(true, false), ChoixClasseur::Conserver);
    EXPECT_EQ(choixClasseur(true, true), ChoixClasseur::Conserver);
    EXPECT_EQ(choixClasseur(false, false), ChoixClasseur::Conserver);
    EXPECT_EQ(choixClasseur(false, true), ChoixClasseur::Ecraser);
}

TEST(ClasseurNoms, TemplatesOfTheFolder)
{
    testsupport::TempDir dir;
    const QString modeles = dir.file(S("modeles/"));
    touch(modeles + S("Devis.xlt"));
    touch(modeles + S("Chiffrage.XLTX"));
    touch(modeles + S("Chiffrage.xlt"));
    touch(modeles + S("notes.txt"));
    touch(dir.file(S("Autre.xltx")));
    EXPECT_EQ(Liste_Modeles(modeles, S("*.XLT*")), (QStringList{S("CHIFFRAGE"), S("CHIFFRAGE"), S("DEVIS")}));
    EXPECT_EQ(Liste_Modeles(modeles, S("dev*")), QStringList{S("DEVIS")});
    EXPECT_TRUE(Liste_Modeles(modeles, S("../*.xltx")).isEmpty()); // stays in its folder
    EXPECT_TRUE(Liste_Modeles(QString(), S("*.XLT*")).isEmpty());
    EXPECT_EQ(Fichier_Modele(modeles, S("CHIFFRAGE")), modeles + S("Chiffrage.XLTX"));
    EXPECT_EQ(Fichier_Modele(modeles, S("DEVIS")), modeles + S("Devis.xlt"));
    EXPECT_EQ(Fichier_Modele(modeles, S("NOTES")), QString());
    EXPECT_EQ(Fichier_Modele(modeles, S("../AUTRE")), QString());
}

// An existing workbook is sought in the template folder, then in the program's folder, and
// kept where it is found; a .xlsx takes its .xls name.
TEST(ClasseurNoms, ExistingWorkbooksAndTheirFolders)
{
    testsupport::TempDir dir;
    const QString modeles = dir.file(S("modeles/"));
    const QString appli = dir.file(S("appli/"));
    QDir().mkpath(modeles);
    QDir().mkpath(appli);
    const QStringList dossiers{modeles, appli};

    EXPECT_FALSE(Chercher_Classeur(dossiers, S("DEVIS_K0042.xls")));

    touch(appli + S("DEVIS_K0042.xls"), "appli");
    EXPECT_EQ(Chercher_Classeur(dossiers, S("DEVIS_K0042.xls")), appli + S("DEVIS_K0042.xls"));
    touch(modeles + S("devis_k0042.XLS"), "modeles");
    EXPECT_EQ(Chercher_Classeur(dossiers, S("DEVIS_K0042.xls")), modeles + S("devis_k0042.XLS"));

    touch(appli + S("DEVIS_K0042_2.xlsx"), "unite 2");
    EXPECT_EQ(Chercher_Classeur(dossiers, S("DEVIS_K0042_2.xls")), appli + S("DEVIS_K0042_2.xls"));
    EXPECT_FALSE(QFile::exists(appli + S("DEVIS_K0042_2.xlsx")));
    EXPECT_EQ(readFile(appli + S("DEVIS_K0042_2.xls")), QByteArray("unite 2"));

    // Beside its .xls name a .xlsx stays; a macro workbook is not the job's workbook.
    touch(modeles + S("DEVIS_K0042.xlsx"), "autre");
    EXPECT_EQ(Chercher_Classeur(dossiers, S("DEVIS_K0042.xls")), modeles + S("devis_k0042.XLS"));
    EXPECT_TRUE(QFile::exists(modeles + S("DEVIS_K0042.xlsx")));
    touch(modeles + S("DEVIS_K0042_.xlsm"));
    EXPECT_FALSE(Chercher_Classeur(dossiers, S("DEVIS_K0042_.xls")));
}

TEST(ClasseurOuverture, NewKeptAndOverwritten)
{
    testsupport::TempDir dir;
    const QString modele = dir.file(S("DEVIS.xltx"));
    writeTemplate(modele, {{S("NUMAFF"), S("Calcul!$B$3")}});
    const QString chemin = dir.file(S("DEVIS_K0042.xls"));

    const ClasseurOuvert nouveau = Ouvrir_Classeur(modele, chemin, true);
    EXPECT_TRUE(nouveau.nouveau);
    EXPECT_EQ(nouveau.feuilles, (QStringList{S("Calcul"), S("Autre")}));
    EXPECT_TRUE(readFile(chemin).startsWith("PK")); // a workbook, whatever its extension
    EXPECT_FALSE(excel::Workbook::open(chemin).isFromTemplate());

    {
        excel::Workbook travail = excel::Workbook::open(chemin);
        travail.sheet(1).setCell(5, 5, CellValue::number(12));
        travail.save(chemin);
    }
    const ClasseurOuvert garde = Ouvrir_Classeur(modele, chemin, false);
    EXPECT_FALSE(garde.nouveau);
    EXPECT_EQ(excel::Workbook::open(chemin).sheet(1).cell(5, 5), CellValue::number(12));

    Ouvrir_Classeur(modele, chemin, true); // overwritten by a fresh copy of the template
    EXPECT_EQ(excel::Workbook::open(chemin).sheet(1).cell(5, 5), CellValue());

    EXPECT_THROW(Ouvrir_Classeur(dir.file(S("absent.xltx")), dir.file(S("X_K0042.xls")), true),
                 excel::ExcelError);
    EXPECT_FALSE(QFile::exists(dir.file(S("X_K0042.xls"))));
}

// The job's data as the workbook receives them, on a real family database.
class ClasseurRemplissage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appli = db::Database::open(family.data(), S("VOLSKAR.db"));
        appli->execute(S("DELETE FROM TCLI WHERE TCLI_Code = 'XLCLI'"));
        appli->execute(S("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_ADR1, TCLI_CODP, TCLI_VILLE, TCLI_TEL1, "
                         "TCLI_USER1, TCLI_Notes1) VALUES ('XLCLI', 'Carrosserie Lefèvre & Fils', "
                         "'3 rue des Forges', '69003', 'Lyon', '04 78 00 00 00', '=FAUX', 'note 1')"));
        appli->execute(
            S("INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_Contact, TAFF_DatCrea, TAFF_QTE, "
              "TAFF_DatDepot, TAFF_DatDepotPrev, TAFF_DatLivrPrev, TAFF_NumCmde, TAFF_TmpsPrev, "
              "TAFF_TypTrav, TAFF_Cal, TAFF_Immatr, TAFF_ComplIdent, TAFF_LibOpe, TAFF_DETAIL, TAFF_USER1, "
              "TAFF_USER22) VALUES ('X6001', 'XLCLI', NULL, ?, 3, NULL, ?, ?, '0042', 12.5, NULL, 'JD', "
              "'AB-123-CD', 'VF1', '=1+1 plateau', 'Détail de l''affaire', 'libre 1', 'libre 22')"),
            {QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 10), QTime(0, 0)),
             QDateTime(QDate(2027, 1, 15), QTime(0, 0))});
        for (int n = 1; n <= 3; ++n)
            appli->execute(
                S("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, "
                  "TAFF_DETAIL_ComplIdent) VALUES ('X6001', ?, ?, ?)"),
                {n, QStringLiteral("IMM-%1").arg(n), QStringLiteral("SER-%1").arg(n)});
    }

    CellValue valeur(const DonneesClasseur &d, const char *nom) const
    {
        for (const NomRempli &n : d.noms)
            if (n.nom == S(nom))
                return n.valeur;
        return CellValue::error(S("absent"));
    }
    bool present(const DonneesClasseur &d, const char *nom) const
    {
        return std::any_of(d.noms.begin(), d.noms.end(), [&](const NomRempli &n) { return n.nom == S(nom); });
    }

    Family family;
    std::unique_ptr<db::Database> appli;
};

TEST_F(ClasseurRemplissage, TheFiftyEightNamesInOrder)
{
    const DonneesClasseur d = Donnees_Classeur(*appli, S("X6001"), false, 0);
    ASSERT_TRUE(d.affaireTrouvee);
    ASSERT_TRUE(d.clientTrouve);
    QStringList noms;
    for (const NomRempli &n : d.noms)
        noms << n.nom;
    QStringList attendus = {
        S("NUMCDECLI"),    S("NUMAFF"),     S("CODCLI"),      S("CONTACT"), S("DATCREA"),  S("QTEVEH"),
        S("DATCHASSPREV"), S("DATLIVR"),    S("DATLIVRSOUH"), S("NUMDEV"),  S("TMPSPREV"), S("TYPTRAV"),
        S("STYPTRAV"),     S("COMMERCIAL"), S("CM"),          S("NOTES1"),  S("NOTES2"),   S("NATVEH"),
        S("IMMATR"),       S("COMPLIDENT"), S("LIBOPE"),      S("DETAIL")};
    for (int n = 1; n <= 22; ++n)
        attendus << QStringLiteral("AFFUSER%1").arg(n);
    attendus << S("CLIUSER1") << S("CLIUSER2") << S("CLINOTES1") << S("CLINOTES2") << S("CLINOTES3")
             << S("CLIRS") << S("CLIADR1") << S("CLIADR2") << S("CLICODP") << S("CLIVILLE") << S("CLITEL")
             << S("CLIFAX") << S("CLICONTACT");
    EXPECT_EQ(noms, attendus); // DATCHASS left out: its date is Null
    EXPECT_EQ(attendus.size() + 1, 58);

    const struct {
        const char *nom;
        CellValue valeur;
    } valeurs[] = {
        {"NUMCDECLI", CellValue::text(S("0042"))}, // a text stays a text
        {"NUMAFF", CellValue::text(S("X6001"))},
        {"CONTACT", CellValue()}, // Null, as text: empty
        {"DATCREA", CellValue::date(QDate(2026, 12, 1))},
        {"QTEVEH", CellValue::number(3)},
        {"DATCHASSPREV", CellValue::date(QDate(2026, 12, 10))},
        {"DATLIVRSOUH", CellValue()},
        {"TMPSPREV", CellValue::number(12.5)},
        {"TYPTRAV", CellValue()},
        {"COMMERCIAL", CellValue::text(S("JD"))},
        {"IMMATR", CellValue::text(S("AB-123-CD"))},
        {"LIBOPE", CellValue::text(S("=1+1 plateau"))},
        {"DETAIL", CellValue::text(S("Détail de l'affaire"))},
        {"AFFUSER1", CellValue::text(S("libre 1"))},
        {"AFFUSER2", CellValue()},
        {"AFFUSER22", CellValue::text(S("libre 22"))},
        {"CLIUSER1", CellValue::text(S("=FAUX"))},
        {"CLIRS", CellValue::text(S("Carrosserie Lefèvre & Fils"))},
        {"CLITEL", CellValue::text(S("04 78 00 00 00"))},
    };
    for (const auto &v : valeurs)
        EXPECT_EQ(valeur(d, v.nom), v.valeur) << v.nom;
    for (const NomRempli &n : d.noms)
        EXPECT_EQ(n.facon == FaconEcriture::Directe,
                  n.nom == S("NUMAFF") || n.nom == S("IMMATR") || n.nom == S("COMPLIDENT"))
            << n.nom.toStdString();
}

TEST_F(ClasseurRemplissage, UnitsAndUnknownCustomer)
{
    DonneesClasseur d = Donnees_Classeur(*appli, S("X6001"), true, 2);
    EXPECT_EQ(valeur(d, "IMMATR"), CellValue::text(S("IMM-2")));
    EXPECT_EQ(valeur(d, "COMPLIDENT"), CellValue::text(S("SER-2")));
    for (const NomRempli &n : d.noms) {
        if (n.nom == S("IMMATR")) {
            EXPECT_EQ(n.facon, FaconEcriture::Selectionnee);
        }
    }

    d = Donnees_Classeur(*appli, S("X6001"), true, 7); // a unit without its row
    EXPECT_FALSE(present(d, "IMMATR"));
    EXPECT_FALSE(present(d, "COMPLIDENT"));

    appli->execute(S("UPDATE TAFF SET TAFF_CodCli = 'INCONNU' WHERE TAFF_Numaff = 'X6001'"));
    d = Donnees_Classeur(*appli, S("X6001"), false, 0);
    EXPECT_FALSE(d.clientTrouve);
    EXPECT_EQ(d.codeClient, S("INCONNU"));
    EXPECT_TRUE(present(d, "AFFUSER22"));
    EXPECT_FALSE(present(d, "CLIRS"));
    EXPECT_FALSE(present(d, "CLICONTACT"));

    EXPECT_FALSE(Donnees_Classeur(*appli, S("Z9999"), false, 0).affaireTrouvee);
}

// Selected names reach the chosen sheet's top-left cell only; direct ones every cell, on any
// sheet. The saved workbook opens on the chosen sheet.
TEST_F(ClasseurRemplissage, BothWaysOfWriting)
{
    testsupport::TempDir dir;
    const QString modele = dir.file(S("DEVIS.xltx"));
    writeTemplate(modele, {{S("NUMAFF"), S("Calcul!$B$2:$C$3")},
                           {S("CLIRS"), S("Autre!$B$4")},
                           {S("QTEVEH"), S("Autre!$B$5:$B$6")},
                           {S("LIBOPE"), S("Autre!$B$7")},
                           {S("DATCREA"), S("Autre!$B$8")},
                           {S("DATCHASS"), S("Autre!$B$9")},
                           {S("IMMATR"), S("Calcul!$D$2")},
                           {S("AFFUSER1"), S("Autre!$AB$40000")},
                           {S("AFFUSER01"), S("Autre!$B$10")},
                           {S("AFFUSER23"), S("Autre!$B$11")}});
    const QString chemin = dir.file(S("DEVIS_X6001.xls"));
    Ouvrir_Classeur(modele, chemin, true);
    excel::Workbook classeur = excel::Workbook::open(chemin);
    classeur.sheet(2).setCell(9, 2, CellValue::text(S("gardée")));
    const DonneesClasseur d = Donnees_Classeur(*appli, S("X6001"), false, 0);
    Remplir_Feuille(classeur, 2, d.noms);
    classeur.save(chemin);

    const excel::Workbook lu = excel::Workbook::open(chemin);
    EXPECT_EQ(lu.activeSheetIndex(), 2);
    const excel::Sheet calcul = lu.sheet(1);
    const excel::Sheet autre = lu.sheet(2);
    for (const char *cell : {"B2", "C2", "B3", "C3"})
        EXPECT_EQ(calcul.cell(S(cell)), CellValue::text(S("X6001"))) << cell; // direct, other sheet
    EXPECT_EQ(calcul.cell(u"D2"_qs), CellValue::text(S("AB-123-CD")));        // direct, other sheet
    EXPECT_EQ(autre.cell(u"B4"_qs), CellValue::text(S("Carrosserie Lefèvre & Fils")));
    EXPECT_EQ(autre.cell(u"B5"_qs), CellValue::number(3)); // selected: the top-left cell only
    EXPECT_EQ(autre.cell(u"B6"_qs), CellValue());
    EXPECT_EQ(autre.cell(u"B7"_qs), CellValue::text(S("=1+1 plateau")));
    EXPECT_EQ(autre.formula(7, 2), QString());
    EXPECT_EQ(autre.cell(u"B8"_qs), CellValue::date(QDate(2026, 12, 1)));
    EXPECT_EQ(autre.cell(u"B9"_qs), CellValue::text(S("gardée"))); // Null date: cell kept
    EXPECT_EQ(autre.cell(u"AB40000"_qs), CellValue::text(S("libre 1")));
    EXPECT_EQ(autre.cell(u"B10"_qs), CellValue());
    EXPECT_EQ(autre.cell(u"B11"_qs), CellValue());

    // The same data on the first sheet: the selected names of the other sheet are not written.
    excel::Workbook second = excel::Workbook::open(modele);
    Remplir_Feuille(second, 1, d.noms);
    EXPECT_EQ(second.sheet(2).cell(u"B4"_qs), CellValue());
    EXPECT_EQ(second.sheet(1).cell(u"B2"_qs), CellValue::text(S("X6001")));

    // Ecrire_Cellule ignores what it cannot do.
    Ecrire_Cellule(second, S("ABSENT"), CellValue::number(1));
    Ecrire_Cellule(second, S("DATCREA"), CellValue::date(QDate(1800, 1, 1)));
    EXPECT_EQ(second.sheet(2).cell(u"B8"_qs), CellValue());
}

// The sheet filled and made active in the saved file: the only sheet whatever its name, the
// named one, or the active one when the name is not a sheet; without refresh nothing written.
TEST_F(ClasseurRemplissage, SheetFilledAndSaved)
{
    testsupport::TempDir dir;
    const QString modele = dir.file(S("DEVIS.xltx"));
    writeTemplate(modele, {{S("NUMAFF"), S("Calcul!$B$2")}, {S("CLIRS"), S("Autre!$B$4")}});
    const QString chemin = dir.file(S("DEVIS_X6001.xls"));
    Ouvrir_Classeur(modele, chemin, true);
    const DonneesClasseur d = Donnees_Classeur(*appli, S("X6001"), false, 0);

    FeuilleRemplie r = Remplir_Classeur(chemin, S("autre"), false, d.noms);
    EXPECT_EQ(r.feuille, 2);
    EXPECT_EQ(r.nomsEcrits, 0);
    EXPECT_EQ(excel::Workbook::open(chemin).activeSheetIndex(), 2);
    EXPECT_EQ(excel::Workbook::open(chemin).sheet(2).cell(u"B4"_qs), CellValue());

    r = Remplir_Classeur(chemin, S("Autre"), true, d.noms);
    EXPECT_EQ(r.nomsEcrits, 2);
    EXPECT_EQ(excel::Workbook::open(chemin).sheet(2).cell(u"B4"_qs),
              CellValue::text(S("Carrosserie Lefèvre & Fils")));

    r = Remplir_Classeur(chemin, S("Inconnue"), true, d.noms);
    EXPECT_FALSE(r.feuilleTrouvee);
    EXPECT_EQ(r.feuille, 2);

    excel::Workbook seule = excel::Workbook::create({S("Unique")});
    seule.save(dir.file(S("SEUL_X6001.xls")));
    EXPECT_EQ(Remplir_Classeur(dir.file(S("SEUL_X6001.xls")), S("Autre"), true, d.noms).feuille, 1);
    EXPECT_THROW(Remplir_Classeur(dir.file(S("ABSENT_X6001.xls")), S("Autre"), true, d.noms),
                 excel::ExcelError);
}

// The hand-over's states, and its end keeping or dropping the user's calculation.
TEST(ClasseurRemise, StatesAndEnd)
{
    Family family;
    testsupport::TempDir dir;
    const QString chemin = dir.file(S("DEVIS_K0042.xls"));
    excel::Workbook::create().save(chemin);
    const QByteArray ecrit = readFile(chemin);
    const QString programme = QStandardPaths::findExecutable(S("true"));
    ASSERT_FALSE(programme.isEmpty());

    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Aucun);
    EXPECT_THROW(Remettre_Classeur(chemin, {S("/nonexistent/tableur")}), excel::ExcelError);
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Aucun);

    Remettre_Classeur(chemin, {programme});
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Inchange);
    touch(excel::Handoff::lockFileOf(chemin));
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Ouvert);
    QFile::remove(excel::Handoff::lockFileOf(chemin));
    touch(chemin, "calcul de l'utilisateur");
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Modifie);
    Terminer_Remise(false); // the calculation is not kept
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Aucun);
    EXPECT_EQ(readFile(chemin), ecrit);

    Remettre_Classeur(chemin, {programme});
    touch(chemin, "calcul de l'utilisateur");
    Terminer_Remise(true);
    EXPECT_EQ(readFile(chemin), QByteArray("calcul de l'utilisateur"));
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Aucun);
    Terminer_Remise(false); // nothing handed over: nothing to do
}

// The demo family names its template folder, whose template holds every name of the job, the
// calculation table's columns, its marks and boxes; a job's workbook is made and filled from it.
TEST_F(ClasseurRemplissage, TheDemoTemplate)
{
    auto tpar = appli->openRecordset(S("SELECT TPAR_PATH_EXCEL, TPAR_NOMFICH_EXCEL FROM TPAR"));
    const QString dossier = tpar->value(S("TPAR_PATH_EXCEL")).toString();
    const QString motif = motifModeles(tpar->value(S("TPAR_NOMFICH_EXCEL")).toString());
    ASSERT_EQ(Liste_Modeles(dossier, motif), QStringList{S("CALCUL")});
    const QString modele = Fichier_Modele(dossier, S("CALCUL"));
    const excel::Workbook gabarit = excel::Workbook::open(modele);
    EXPECT_TRUE(gabarit.isFromTemplate());
    const DonneesClasseur d = Donnees_Classeur(*appli, S("X6001"), false, 0);
    for (const char *nom : {"DATCHASS", "CODART", "QTE", "LIBART1", "LIBART2", "CODFOURN", "PRIXACH",
                            "LONGUEUR", "LARGEUR", "NOMBRE", "TAUX"})
        EXPECT_TRUE(gabarit.namedRange(S(nom))) << nom;
    for (const NomRempli &n : d.noms)
        EXPECT_TRUE(gabarit.namedRange(n.nom)) << n.nom.toStdString();
    const excel::Sheet calcul = gabarit.sheet(S("Calcul"));
    const int entete = gabarit.namedRange(S("CODART"))->range.first.row;
    EXPECT_EQ(calcul.cell(entete + 1, 1), CellValue::text(S("#")));
    EXPECT_EQ(calcul.cell(entete + 4, 2), CellValue::text(S("MO*SOUD")));
    const QList<excel::CheckBox> cases = calcul.checkBoxes();
    ASSERT_EQ(cases.size(), 3);
    EXPECT_EQ(cases[0].name, QStringLiteral("CHK_%1").arg((entete + 6) % 1000, 3, 10, QLatin1Char('0')));
    EXPECT_TRUE(cases[0].isChecked());

    const QString chemin = dossier + nomClasseur(S("CALCUL"), S("X6001"), std::nullopt);
    Ouvrir_Classeur(modele, chemin, true);
    Remplir_Classeur(chemin, S("Calcul"), true, d.noms);
    const excel::Workbook rempli = excel::Workbook::open(chemin);
    EXPECT_EQ(rempli.namedValue(S("NUMAFF")), CellValue::text(S("X6001")));
    EXPECT_EQ(rempli.namedValue(S("CLIVILLE")), CellValue::text(S("Lyon")));
    EXPECT_EQ(rempli.namedValue(S("AFFUSER22")), CellValue::text(S("libre 22")));
    EXPECT_EQ(rempli.sheet(1).checkBoxes().size(), 3);
}

// The job's workbook made from the demo template goes through LibreOffice (as when the user
// saves it there) with its names, values and boxes.
TEST_F(ClasseurRemplissage, TheDemoWorkbookThroughLibreOffice)
{
    if (QStandardPaths::findExecutable(S("soffice")).isEmpty()) {
        if (testsupport::inCi())
            FAIL() << "soffice is not installed under CI";
        GTEST_SKIP() << "soffice not found";
    }
    auto tpar = appli->openRecordset(S("SELECT TPAR_PATH_EXCEL FROM TPAR"));
    const QString dossier = tpar->value(S("TPAR_PATH_EXCEL")).toString();
    const QString chemin = dossier + S("CALCUL_X6001.xls");
    Ouvrir_Classeur(Fichier_Modele(dossier, S("CALCUL")), chemin, true);
    const DonneesClasseur d = Donnees_Classeur(*appli, S("X6001"), false, 0);
    Remplir_Classeur(chemin, S("Calcul"), true, d.noms);

    const excel::Workbook calcule = excel::openCalculated(chemin);
    EXPECT_EQ(calcule.namedValue(S("NUMAFF")), CellValue::text(S("X6001")));
    EXPECT_EQ(calcule.namedValue(S("LIBOPE")), CellValue::text(S("=1+1 plateau")));
    EXPECT_EQ(calcule.namedValue(S("DATCREA")), CellValue::date(QDate(2026, 12, 1)));
    EXPECT_EQ(calcule.namedValue(S("TMPSPREV")), CellValue::number(12.5));
    EXPECT_EQ(calcule.namedValue(S("TAUX")), CellValue::number(45));
    const QList<excel::CheckBox> cases = calcule.sheet(S("Calcul")).checkBoxes();
    ASSERT_EQ(cases.size(), 3);
    EXPECT_TRUE(cases[0].isChecked());
    EXPECT_FALSE(cases[1].isChecked());
    EXPECT_TRUE(cases[2].name.startsWith(S("CHK_")));
}

TEST(ClasseurReglages, SpreadsheetCommandSetting)
{
    Family family;
    EXPECT_EQ(commandeTableur(), (QStringList{S("soffice"), S("--calc")}));
    touch(family.root() + S("VOLSKAR.ini"), "[Excel]\nTableur=\"/opt/mon tableur/calc\", --vue\n");
    EXPECT_EQ(commandeTableur(), (QStringList{S("/opt/mon tableur/calc"), S("--vue")}));
    core::setReglage(S("Excel/Tableur"), QStringList{S("localc"), S("--norestore")});
    EXPECT_EQ(commandeTableur(), (QStringList{S("localc"), S("--norestore")}));
}

// A binary template is converted by LibreOffice before the workbook is made from it.
TEST(ClasseurLibreOffice, BinaryTemplateIsConverted)
{
    if (QStandardPaths::findExecutable(S("soffice")).isEmpty()) {
        if (testsupport::inCi())
            FAIL() << "soffice is not installed under CI";
        GTEST_SKIP() << "soffice not found";
    }
    testsupport::TempDir dir;
    word::Settings office;
    office.conversionCache = dir.file(S("cache"));
    writeTemplate(dir.file(S("source.xltx")), {{S("NUMAFF"), S("Calcul!$B$3")}});
    QString error;
    ASSERT_TRUE(
        word::LibreOffice(office).convert({{dir.file(S("source.xltx")), dir.file(S("Devis.xlt")), S("xltx")}},
                                          S("xlt:MS Excel 97 Vorlage/Template"), &error))
        << error.toStdString();
    const QString modele = Fichier_Modele(dir.path(), S("DEVIS"));
    EXPECT_EQ(modele, dir.file(S("Devis.xlt")));
    const QString chemin = dir.file(S("DEVIS_K0042.xls"));
    const ClasseurOuvert ouvert = Ouvrir_Classeur(modele, chemin, true, office);
    EXPECT_EQ(ouvert.feuilles, (QStringList{S("Calcul"), S("Autre")}));
    excel::Workbook classeur = excel::Workbook::open(chemin);
    EXPECT_EQ(classeur.namedRange(S("NUMAFF"))->range.first, (CellRef{3, 2}));
}

} // namespace
