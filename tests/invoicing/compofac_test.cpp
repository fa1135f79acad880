// The invoice document composer: its rules, its stages on the demo family's invoice F24001 (job
// A0108) read back from the saved .docx, and the two windows' commands that run it.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "delivery/fbliedition.h"
#include "docxbuilder.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "invoicing/apercuprefacture.h"
#include "invoicing/compofac.h"
#include "invoicing/favoirdoc.h"
#include "invoicing/ffacgen.h"
#include "invoicing/mailfac.h"
#include "invoicing/totauxfac.h"
#include "office/appelword.h"
#include "office/gword.h"
#include "office/pdfmail.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/totaux.h"
#include "reference/codetables.h"
#include "reference/regles.h"
#include "stock/ouvrestock.h"
#include "ui/documents.h"
#include "ui/valuehelpers.h"
#include "ventes.h"
#include "word/application.h"
#include "word/bookmarks.h"
#include "word/document.h"
#include "word/libreoffice.h"
#include "wordtemplates.h"
#include "wordtestutil.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace schema {
db::TableDef signetsTable();
}

using core::ctx;
using namespace invoicing;
namespace wt = wordtest;

namespace {

// --- Rules

TEST(CompoFacRegles, DocumentAndQuoteFileNames)
{
    EXPECT_EQ(Nom_Document_Facture("F2024000123", false), "4000123.FAC");
    EXPECT_EQ(Nom_Document_Facture("F24001", false), "F24001.FAC"); // shorter: the whole number
    EXPECT_EQ(Nom_Document_Facture("PF-A0108", true), "PF-A0108.PREFAC");
    const struct {
        const char *numero, *fichier;
    } devis[] = {
        {"DEV00012345", "00012345.DEV"},
        {"  DEV00012345 ", "00012345.DEV"}, // blanks around are dropped
        {"D-X2024-0042", "024-0042.D-X2"},
        {"00012345", ""},     // no prefix
        {"DE", ""},           // too short
        {"../00012345", ""},  // a separator
        {"DEV0001/345", ""},  // in the last eight
        {"DEV 00012345", ""}, // a blank inside
        {"DÉV00012345", ""},  // not a plain letter
    };
    for (const auto &c : devis)
        EXPECT_EQ(Nom_Fichier_Devis(QString::fromUtf8(c.numero)), QString::fromUtf8(c.fichier)) << c.numero;
}

TEST(CompoFacRegles, SingleUnitQuantities)
{
    const struct {
        const char *qte;
        bool unique;
    } cas[] = {{"1", true},  {" 1 ", true}, {"1.0", true},  {"1,0", true}, {"2", false},
               {"0", false}, {"", false},   {"1.5", false}, {"abc", false}};
    for (const auto &c : cas)
        EXPECT_EQ(Unite_Unique(QString::fromLatin1(c.qte)), c.unique) << '"' << c.qte << '"';
}

TEST(CompoFacRegles, TotalsPaymentsAndInsuranceSplit)
{
    struct Cas {
        const char *nom;
        EntreesTotaux e;
        TotauxDocument t;
    };
    const auto entrees = [](double port, double tauxPort, double ht, double tva, double regle) {
        EntreesTotaux e;
        e.port = port;
        e.tauxPort = tauxPort;
        e.produitsHT = ht;
        e.produitsTVA = tva;
        e.regle = regle;
        e.tauxDefaut = 19.6;
        return e;
    };
    std::vector<Cas> cas;
    {
        Cas c{"half paid", entrees(0, 0, 1000, 196, 598), {}};
        c.t.totalHT = 1000, c.t.totalTVA = 196, c.t.totalTTC = 1196, c.t.resteDu = 598;
        c.t.regleHT = 500, c.t.regleTVA = 98, c.t.resteTVA = 98, c.t.resteHT = 500, c.t.partClient = 1196;
        c.t.remise = -1000;
        cas.push_back(c);
    }
    {
        Cas c{"nothing paid, carriage", entrees(50, 19.6, 1000, 196, 0), {}};
        c.t.tvaPort = 9.8, c.t.totalHT = 1050, c.t.totalTVA = 205.8, c.t.totalTTC = 1255.8,
        c.t.resteDu = 1255.8;
        c.t.resteTVA = 205.8, c.t.resteHT = 1050, c.t.partClient = 1255.8, c.t.remise = -1000;
        cas.push_back(c);
    }
    {
        Cas c{"insured, VAT to the customer", entrees(50, 19.6, 1000, 196, 0), {}};
        c.e.assure = true, c.e.tauxVetuste = 10, c.e.franchise = 150, c.e.tvaClient = true;
        c.t.tvaPort = 9.8, c.t.totalHT = 1050, c.t.totalTVA = 205.8, c.t.totalTTC = 1255.8,
        c.t.resteDu = 1255.8;
        c.t.resteTVA = 205.8, c.t.resteHT = 1050, c.t.remise = -1000;
        c.t.vetuste = 100, c.t.franchise = 150, c.t.tvaClient = 196, c.t.partClient = 446,
        c.t.partAssureur = 809.8;
        cas.push_back(c);
    }
    {
        Cas c{"deductible above the products", entrees(0, 0, 200, 39.2, 0), {}};
        c.e.assure = true, c.e.franchise = 300;
        c.t.totalHT = 200, c.t.totalTVA = 39.2, c.t.totalTTC = 239.2, c.t.resteDu = 239.2,
        c.t.resteTVA = 39.2;
        c.t.resteHT = 200, c.t.remise = -200;
        c.t.franchise = 300, c.t.partClient = 200, c.t.partAssureur = 39.2;
        cas.push_back(c);
    }
    {
        // The insurer's share never goes below 0.
        Cas c{"insurer's share floored", entrees(0, 0, 100, 0, 0), {}};
        c.e.assure = true, c.e.tauxVetuste = 100, c.e.franchise = 50, c.e.tvaClient = true;
        c.t.totalHT = 100, c.t.totalTTC = 100, c.t.resteDu = 100, c.t.resteHT = 100, c.t.remise = -100;
        c.t.vetuste = 100, c.t.franchise = 50, c.t.partClient = 100;
        cas.push_back(c);
    }
    {
        Cas c{"paid above the total, fee", entrees(0, 0, 100, 19.6, 150), {}};
        c.e.frais = 25, c.e.tauxFrais = 19.6, c.e.totalBrut = 110;
        c.t.tvaFrais = 4.9, c.t.totalHT = 125, c.t.totalTVA = 24.5, c.t.totalTTC = 149.5, c.t.resteDu = -0.5;
        c.t.regleHT = 125.42, c.t.regleTVA = 150 - 125.42, c.t.resteTVA = 24.5 - (150 - 125.42);
        c.t.resteHT = -0.5 - (24.5 - (150 - 125.42)), c.t.remise = 10, c.t.partClient = 149.5;
        cas.push_back(c);
    }
    {
        // The preview has no fee and no payment split.
        Cas c{"preview", entrees(0, 0, 100, 19.6, 50), {}};
        c.e.apercu = true, c.e.frais = 25, c.e.tauxFrais = 19.6;
        c.t.totalHT = 100, c.t.totalTVA = 19.6, c.t.totalTTC = 119.6, c.t.resteDu = 69.6, c.t.remise = -100;
        c.t.partClient = 119.6;
        cas.push_back(c);
    }
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const TotauxDocument t = Calcul_Totaux_Document(c.e);
        const std::pair<double, double> paires[] = {
            {t.tvaPort, c.t.tvaPort},       {t.tvaFrais, c.t.tvaFrais},
            {t.totalHT, c.t.totalHT},       {t.remise, c.t.remise},
            {t.totalTVA, c.t.totalTVA},     {t.totalTTC, c.t.totalTTC},
            {t.resteDu, c.t.resteDu},       {t.regleHT, c.t.regleHT},
            {t.regleTVA, c.t.regleTVA},     {t.resteTVA, c.t.resteTVA},
            {t.resteHT, c.t.resteHT},       {t.vetuste, c.t.vetuste},
            {t.franchise, c.t.franchise},   {t.tvaClient, c.t.tvaClient},
            {t.partClient, c.t.partClient}, {t.partAssureur, c.t.partAssureur}};
        for (size_t i = 0; i < std::size(paires); ++i)
            EXPECT_NEAR(paires[i].first, paires[i].second, 1e-9) << "amount " << i;
    }
    // The second currency: one rounding of the converted amount.
    EXPECT_DOUBLE_EQ(Montant_Devise(6.55957, 100), 655.96);
    EXPECT_DOUBLE_EQ(Montant_Devise(6.55957, -30.4), -199.41);
    EXPECT_DOUBLE_EQ(Montant_Devise(0, 100), 0);
}

// --- The walk of the detail lines

LigneDetail ligne(const char *type, const char *code, const char *lib, double qte = 0, double prix = 0,
                  double remise = 0, std::optional<QString> tva = QString("1"), const char *unite = "u")
{
    LigneDetail l;
    l.typLig = type;
    l.codArt = code;
    l.libArt = QString::fromUtf8(lib);
    l.qte = qte;
    l.prixUnit = prix;
    l.pcRemise = remise;
    l.codTVA = tva;
    l.unite = unite;
    return l;
}

const QStringList toutesColonnes = {"CODART", "LIBART", "QTE",   "UNITE",  "PUBRUT", "PCREM", "PUNET",
                                    "MTNET",  "MTBRUT", "MTREM", "CODTVA", "TXTVA",  "IMPUT"};

// A row as "<kind>:<text of each column asked>", trimmed, "~" for a column that receives nothing.
QString vue(const RangDetail &r, const QStringList &colonnes)
{
    QStringList t;
    for (const QString &c : colonnes)
        t << (r.textes.contains(c) ? r.textes.value(c).trimmed() : QStringLiteral("~"));
    return QString(QChar("EOFST"[r.genre])) + ':' + t.join('|');
}

qint64 cents(double v)
{
    return std::llround(v * 100);
}

TEST(CompoDetailRegles, RowsAndRunningValuesOfLineSequences)
{
    forms::setDecimalMarkSetting('.');
    const QStringList court = {"CODART", "LIBART", "QTE", "MTNET"};
    struct Cas {
        const char *nom;
        QVector<LigneDetail> lignes;
        bool valorise = false;
        int nbDec = 0;
        double escompte = 0;
        QStringList colonnes;
        QStringList rangs;
        qint64 pieces, mo, brut, escompteTotal;
        QString premierCode;
        QVector<qint64> bases; // codes "1", "2", "3"
    };
    const Cas cas[] = {
        {"headings, a subtotal, labour, a package closed by a text line, parts again",
         {ligne("M", "A1", "Tôle", 2, 10), ligne("M", "A2", "Vis", 1, 5), ligne("X", "=", "Sous-total"),
          ligne("T", "MO", "Pose", 3, 40), ligne("X", "FOR-CAD", "Cadre"), ligne("F", "C1", "Barre", 1, 100),
          ligne("T", "MO", "Soudure", 2, 40), ligne("X", "FIN", "Fin du cadre"), ligne("F", "A3", "Joint", 4, 2.5)},
         false, 0, 0, court,
         {"E:Pièces|~|~|~", "O:A1|Tôle|2|~", "O:A2|Vis|1|~", "S:|Sous-total||~", "E:Main d'oeuvre|~|~|~",
          "O:|Pose|3|~", "F:FOR-CAD|Cadre|~|~", "E:Pièces|~|~|~", "O:A3|Joint|4|~"},
         13500, 20000, 0, 0, "1", {33500, 0, 0}},
        {"a package first, a subtotal inside it, two in a row, the last one still open at the end",
         {ligne("X", "FOR-CAD", "Cadre"), ligne("F", "C1", "Barre", 1, 100, 10), ligne("X", "=", "st"),
          ligne("X", "FOR-B", "Bloc"), ligne("T", "MO", "Pose", 2, 40, 0, QString("2")),
          ligne("F", "C2", "Plat", 1, 50, 0, QString("2"))},
         true, 3, 0, toutesColonnes,
         {"F:FOR-CAD|Cadre|~|~|100.00|10.00|90.00|90.00|100.00|10.00|1|19.60|",
          "F:FOR-B|Bloc|~|~|130.00|~|130.00|130.00|130.00|~|2|5.50|"},
         14000, 8000, 23000, 0, "1", {9000, 13000, 0}},
        {"a subtotal right after another, the heading again after it, a note",
         {ligne("M", "A1", "Pièce", 1, 10), ligne("M", "A2", "Pièce", 1, 20), ligne("X", "=", "ST1"),
          ligne("X", "=", "ST2"), ligne("M", "A3", "Pièce", 1, 5), ligne("X", "NOTE", "Livré")},
         true, 0, 0, court,
         {"E:Pièces|~|~|~", "O:A1|Pièce|1|10.00", "O:A2|Pièce|1|20.00", "S:|ST1||30.00", "S:|ST2||0.00",
          "E:Pièces|~|~|~", "O:A3|Pièce|1|5.00", "E:Notes|~|~|~", "T:NOTE|Livré|~|~"},
         3500, 0, 3500, 0, "1", {3500, 0, 0}},
        {"without valued print the subtotal shows nothing and keeps growing",
         {ligne("M", "A1", "Pièce", 1, 10), ligne("X", "=", "ST1"), ligne("M", "A2", "Pièce", 1, 20)},
         false, 0, 0, toutesColonnes,
         {"E:Pièces|~|~|~|~|~|~|~|~|~|~|~|~", "O:A1|Pièce|1|u|~|~|~|~|~|~|~|~|",
          "S:|ST1||||||~|||||", "E:Pièces|~|~|~|~|~|~|~|~|~|~|~|~", "O:A2|Pièce|1|u|~|~|~|~|~|~|~|~|"},
         3000, 0, 0, 0, "1", {3000, 0, 0}},
        {"per-line rounding, a Null VAT code, an unknown one, a type of no group, a Null line",
         {ligne("M", "A1", "Pièce", 3, 9.99, 15, QString("2")), ligne("M", "A2", "Pièce", 1.25, 20, 0, std::nullopt),
          ligne("T", "MO", "Pose", 1, 5, 0, QString("9")), ligne("", "", "", 2, 3, 0, std::nullopt), LigneDetail()},
         true, 3, 0, {"CODART", "QTE", "PUNET", "MTNET", "MTBRUT", "MTREM", "PCREM", "CODTVA", "TXTVA"},
         {"E:Pièces|~|~|~|~|~|~|~|~", "O:A1|3.000|8.49|25.47|29.97|4.50|15.00|2|5.50",
          "O:A2|1.250|20.00|25.00|25.00|~|~|2|5.50", "E:Main d'oeuvre|~|~|~|~|~|~|~|~",
          "O:|1.000|5.00|5.00|5.00|~|~|9|~", "O:|2.000|3.00|6.00|6.00|~|~|9|~",
          "O:|0.000|0.00|0.00|0.00|~|~|9|~"},
         5047, 1100, 6597, 0, "2", {0, 5047, 0}},
        {"an escompte rounded line by line",
         {ligne("M", "A1", "Pièce", 1, 33.33), ligne("T", "MO", "Pose", 1, 66.67, 0, QString("2"))},
         false, 0, 2, court, {"E:Pièces|~|~|~", "O:A1|Pièce|1|~", "E:Main d'oeuvre|~|~|~", "O:|Pose|1|~"},
         3333, 6667, 0, 200, "1", {3266, 6534, 0}},
        {"a text line naming no package, a package closed by a package right at the end", 
         {ligne("X", "TXT", "Texte"), ligne("X", "FOR-A", "A"), ligne("M", "C1", "c", 1, 1), ligne("X", "FOR-B", "B")},
         false, 0, 0, court, {"E:Notes|~|~|~", "T:TXT|Texte|~|~", "F:FOR-A|A|~|~", "F:FOR-B|B|~|~"},
         100, 0, 0, 0, "1", {100, 0, 0}},
        {"no lines", {}, true, 0, 5, court, {}, 0, 0, 0, 0, "", {0, 0, 0}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        ParametresDetail p;
        p.valorise = c.valorise;
        p.nbDecimales = c.nbDec;
        p.tauxEscompte = c.escompte;
        p.tvaCode = {"1", "2", "3"};
        p.forfait = [](const QString &code) { return code.startsWith("FOR"); };
        p.taux = [](const QString &code) -> std::optional<double> {
            if (code == "1")
                return 19.6;
            if (code == "2")
                return 5.5;
            return std::nullopt;
        };
        const ResultatDetail r = Parcours_Detail(c.lignes, p);
        QStringList rangs;
        for (const RangDetail &x : r.rangs)
            rangs << vue(x, c.colonnes);
        EXPECT_EQ(rangs, c.rangs) << rangs.join("\n").toStdString();
        EXPECT_EQ(cents(r.totalPieces), c.pieces);
        EXPECT_EQ(cents(r.totalMO), c.mo);
        EXPECT_EQ(cents(r.totalBrut), c.brut);
        EXPECT_EQ(cents(r.totalEscompte), c.escompteTotal);
        EXPECT_EQ(r.premierCodeTVA, c.premierCode);
        QVector<qint64> bases;
        for (double b : r.bases)
            bases << cents(b);
        EXPECT_EQ(bases, c.bases);
        for (const RangDetail &x : r.rangs)
            EXPECT_EQ(x.gras(), x.genre == RangDetail::Entete || x.genre == RangDetail::SousTotal);
    }
    forms::setDecimalMarkSetting(QChar());
}

// --- On the demo family

// A bookmark's text in a saved document ("<none>" when it has none).
QString signet(const QString &docx, const QString &name)
{
    word::Application app;
    word::Document *doc = app.open(docx, true);
    if (!doc->bookmarks().exists(name))
        return QStringLiteral("<none>");
    return doc->bookmarks().range(name).text();
}

// The text of the page headers of a saved document.
QString entetes(const QString &docx)
{
    QString s;
    for (const QString &part : wt::partNames(docx))
        if (part.startsWith("word/header"))
            s += wt::Xml(docx, part).text();
    return s;
}

QStringList rangsDetail(const QString &docx);
qint64 cents(double v);

// The rows of the body table whose text holds `entete`, each as its cells' texts joined by "|".
QStringList lignesTableau(const QString &docx, const QString &entete)
{
    wt::Xml xml(docx, QStringLiteral("word/document.xml"));
    for (const pugi::xpath_node &t : xml.root().select_nodes("//w:tbl")) {
        if (!wt::Xml::textOf(t.node()).contains(entete))
            continue;
        QStringList rows;
        for (const pugi::xpath_node &r : t.node().select_nodes("w:tr")) {
            QStringList cells;
            for (const pugi::xpath_node &c : r.node().select_nodes("w:tc"))
                cells << wt::Xml::textOf(c.node()).trimmed();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    return {};
}

class CompoFac : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        // The cases are written on the demo's invoices under their keys of before the numbering.
        numerosAnterieurs(*fam);
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        // The word processor copies what it is shown into a folder of the family.
        montres = core::repertFamille() + "montres/";
        QDir().mkpath(montres);
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QString("cp -t " + montres));
        // Pages counted from the document's breaks, not from LibreOffice's layout.
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        // One FACGEN template beside the database (the chooser is not asked), on a server family
        // too, where that folder is not the database's address.
        dossier = ui::Dossier_Fichiers_Appli();
        ASSERT_FALSE(dossier.isEmpty());
        QFile::remove(dossier + "FACGEN.dotx");
        QFile::remove(dossier + "FACGENSimple.dotx");
        // The demo's documents of the invoice composed here go.
        for (const char *nom : {"F24001.FAC", "PF-A0101.PREFAC"})
            while (QFile::exists(ui::Rech_Doc(dossier, nom)))
                QFile::remove(ui::Rech_Doc(dossier, nom));
        // With its placeholders, which tell a place left alone from one written empty.
        wordtest::modeleFacgen().write(dossier + "FACGEN.dotx");
        core::Context &c = ctx();
        c.Tab_TTVA_Code = {"1", "2", "3", ""};
        c.Tab_TTVA_Taux = {19.6f, 5.5f, 2.1f, 0};
        c.ParamG_CODTVA = "1";
        c.Tab_TCDP_CODE = {"CPT", "T3F", ""};
        c.Tab_TCDP_libelle = {"Comptant", "30 jours fin de mois le 10", ""};
        c.Tab_ModeRegl_Code = {"CHQ", "VIR", ""};
        c.Tab_ModeRegl_Lib = {"chèque", "virement", ""};
        c.ParamG_COEFFDEV = 0;
        // The customers' record set, as the start-up opens it.
        if (!c.Rs_TCLI) {
            c.Rs_TCLI = c.Db_Appli->openTable("TCLI", db::OpenMode::ReadOnly);
            c.Rs_TCLI->setIndex("PrimaryKey");
        }
        fam->run(2,
                 "INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) "
                 "VALUES ('T3F', '30 j fdm le 10', 30, ?, 10)",
                 {true});
    }
    void TearDown() override
    {
        delete fen;
        fen = nullptr;
        delete pre;
        pre = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
        ctx().Obj_Word.reset();
    }

    // The invoice and its job, as the window holds them.
    void sources(SourceComposition &src, bool apercu = false)
    {
        core::Context &c = ctx();
        fac = c.Db_Appli->openRecordset("SELECT * FROM TFAC WHERE TFAC_NumFact = 'F24001'", {},
                                        db::OpenMode::ReadOnly);
        aff = c.Db_Appli->openTable("TAFF", db::OpenMode::ReadOnly);
        aff->setIndex("PrimaryKey");
        aff->seek("=", {QStringLiteral("A0108")});
        src.formulaire = apercu ? "FPREFACT" : "FFACGEN";
        src.procedure = apercu ? "cmd_apercufacture_click" : "cmd_editer_click";
        src.apercu = apercu;
        src.facture = fac.get();
        src.affaire = aff.get();
        src.numFact = "F24001";
        src.codCli = fac->text("TFAC_CodCli");
        src.numAff = "A0108";
        src.qteAff = "1";
        src.datFact = QDate(2024, 1, 15);
        src.port = "0";
        src.frais = "0";
        src.produitsHT = "1000";
        src.produitsTVA = "196";
    }

    // A new document on a template of the folder, a stage run on it, then saved.
    QString composer(const std::function<void(CompositionFacture &)> &stage, const QString &modele = "FACGEN")
    {
        office::WordObject w;
        EXPECT_TRUE(office::appel_word(w, dossier + modele));
        CompositionFacture co(w);
        stage(co);
        const QString out = dossier + QStringLiteral("etape%1.docx").arg(++n);
        EXPECT_TRUE(office::Obj_Word().W_FichierEnregistrerSous(w, out));
        return out;
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<db::Recordset> fac, aff;
    QString dossier, montres;
    int n = 0;
    FFACGEN *fen = nullptr;
    preinvoice::FPREFACT *pre = nullptr;
};

TEST_P(CompoFac, TotalsPaymentsInsuranceSecondCurrencyAndTerms)
{
    struct Cas {
        const char *nom;
        bool apercu;
        const char *port, *frais, *ht, *tva;
        QVariant regle, cond, mode;
        bool assure;
        double vetuste, franchise;
        bool tvaCli;
        double coeff;
        std::vector<std::pair<const char *, const char *>> attendus;
    };
    const QVariant nul;
    const std::vector<Cas> cas = {
        {"insured, carriage, second currency",
         false,
         "50",
         "0",
         "1000",
         "196",
         598.0,
         "T3F",
         "VIR",
         true,
         10,
         150,
         true,
         6.55957,
         {{"MTHTPORT", "50.00"},
          {"TXTVAPORT", "19.60%"},
          {"MTTVAPORT", "9.80"},
          {"MTHTFRFAC", "XXXX"},
          {"SHTNET", "1 000.00"},
          {"STXTVA", "19.60%"},
          {"SMTTVA", "196.00"},
          {"SHTTOT", "1 050.00"},
          {"STVATOT", "205.80"},
          {"STTC", "1 255.80"},
          {"SREGLEHT", "500.00"},
          {"SREGLETVA", "98.00"},
          {"SRESTEDUHT", "550.00"},
          {"SRESTEDUTVA", "107.80"},
          {"ASSURVET", "100.00"},
          {"ASSURFR", "150.00"},
          {"ASSURTVACLI", "196.00"},
          {"ASSURDUASS", "809.80"},
          {"ASSURDUCLI", "446.00"},
          {"SREGLE", "598.00"},
          {"SRESTEDU", "657.80"},
          {"DEVISE", "4 314.89 FRF"},
          {"DEVISEHT", "6 559.57"},
          {"DEVISETVAPORT", "64.28"},
          {"DEVISERESTEDU", "4 314.89"},
          {"SCOND", "30 jours fin de mois le 10 par virement"},
          {"DATREGL", "10/03/2024"},
          {"SHTBRUT", "XXXX"},
          {"SREM", "XXXX"},
          {"STXESC", "XXXX"},
          {"SMTPIECES", "XXXX"},
          {"STTCHT", "<none>"}}},
        {"nothing paid, no carriage, not insured",
         false,
         "",
         "0",
         "200",
         "39.20",
         nul,
         nul,
         nul,
         false,
         0,
         0,
         false,
         0,
         {{"MTHTPORT", "XXXX"},
          {"TXTVAPORT", "XXXX"},
          {"MTTVAPORT", "XXXX"},
          {"SHTTOT", "200.00"},
          {"STTC", "239.20"},
          {"SREGLE", "0.00"},
          {"SRESTEDU", "239.20"},
          {"SREGLEHT", "0.00"},
          {"SRESTEDUHT", "200.00"},
          {"SRESTEDUTVA", "39.20"},
          {"ASSURDUCLI", "239.20"},
          {"ASSURDUASS", "XXXX"},
          {"ASSURVET", "XXXX"},
          {"DEVISE", "XXXX"},
          // No terms nor mode: an empty label each, not the first code's.
          {"SCOND", "par"},
          {"DATREGL", "15/01/2024"}}},
        {"deductible above the products, paid above the total",
         false,
         "0",
         "25",
         "200",
         "39.20",
         300.0,
         "ZZZ",
         "CHQ",
         true,
         0,
         300,
         false,
         2,
         {{"MTHTFRFAC", "25.00"},
          {"TXTVAFRFAC", "19.60%"},
          {"MTTVAFRFAC", "4.90"},
          {"SHTTOT", "225.00"},
          {"STTC", "269.10"},
          {"SRESTEDU", "-30.90"},
          {"ASSURVET", "XXXX"},
          {"ASSURFR", "300.00"},
          {"ASSURTVACLI", "XXXX"},
          {"ASSURDUCLI", "200.00"},
          {"ASSURDUASS", "69.10"},
          {"DEVISERESTEDU", "-61.80"},
          // Terms whose code is not in the table: no label, not the first code's.
          {"SCOND", "par chèque"},
          {"DATREGL", "15/01/2024"}}},
        {"preview: no fee, no payment split",
         true,
         "0",
         "25",
         "200",
         "39.20",
         100.0,
         "T3F",
         "CHQ",
         false,
         0,
         0,
         false,
         0,
         {{"MTHTFRFAC", "XXXX"},
          {"SHTTOT", "200.00"},
          {"STTC", "239.20"},
          {"SREGLE", "100.00"},
          {"SRESTEDU", "139.20"},
          {"SREGLEHT", "XXXX"},
          {"SRESTEDUTVA", "XXXX"},
          {"DATREGL", "10/03/2024"}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        fam->run(2,
                 "UPDATE TFAC SET TFAC_REGLE = ?, TFAC_condpaie = ?, TFAC_ModRegl = ?, TFAC_CodTVA = '1' "
                 "WHERE TFAC_NumFact = 'F24001'",
                 {c.regle, c.cond, c.mode});
        fam->run(2,
                 "UPDATE TAFF SET TAFF_Assur_PEC = ?, TAFF_Assur_Vetuste = ?, TAFF_Assur_Franchise = ?, "
                 "TAFF_Assur_TVACLI = ? WHERE TAFF_Numaff = 'A0108'",
                 {c.assure, c.vetuste, c.franchise, c.tvaCli});
        ctx().ParamG_COEFFDEV = c.coeff;
        ctx().ParamG_LIBDEV2 = "FRF";
        SourceComposition src;
        sources(src, c.apercu);
        src.port = c.port;
        src.tauxPort = "19.6";
        src.frais = c.frais;
        src.tauxFrais = "19.6";
        src.produitsHT = c.ht;
        src.produitsTVA = c.tva;
        const QString out = composer([&](CompositionFacture &co) { Compo_Totaux(co, src); });
        for (const auto &[nom, texte] : c.attendus)
            EXPECT_EQ(signet(out, nom).trimmed(), QString::fromUtf8(texte)) << nom;
        // Trimmed where the layout says so, as formatted elsewhere.
        if (!c.apercu) {
            EXPECT_TRUE(signet(out, "STTC").startsWith(' '));
            EXPECT_FALSE(signet(out, "SHTTOT").startsWith(' '));
        }
    }
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
}

TEST_P(CompoFac, VatBreakdownEscompteAndDetailTotals)
{
    for (const bool valorise : {true, false}) {
        SCOPED_TRACE(valorise ? "valued print" : "no valued print");
        fam->run(2, "UPDATE TFAC SET TFAC_OptCompo3 = ?, TFAC_CodTVA = '1' WHERE TFAC_NumFact = 'F24001'",
                 {valorise});
        SourceComposition src;
        sources(src);
        const QString out = composer([&](CompositionFacture &co) {
            co.tvaCode = {"A", "B", "C", "D"};
            co.tvaTaux = {19.6, 5.5, 2.1, 7};
            co.tvaBase = {500, 0, -20, 0};
            co.tvaMontant = {98, 0, -0.42, 0};
            co.totalBrut = valorise ? 1100 : 0;
            co.totalPieces = 600;
            co.totalMO = 400;
            co.tauxEscompte = 2;
            co.totalEscompte = 10;
            co.premierCodeTVA = "2";
            Compo_Totaux(co, src);
        });
        const QStringList rows = lignesTableau(out, "Code TVA");
        ASSERT_EQ(rows.size(), 6);
        if (valorise) {
            // The codes that carry a base, in code order, a negative one included.
            EXPECT_EQ(rows.mid(1),
                      QStringList({"A|500.00|98.00|19.60%", "C|-20.00|-0.42|2.10%", "|||", "|||", "|||"}));
            EXPECT_EQ(signet(out, "SHTBRUT").trimmed(), "1 100.00");
            EXPECT_EQ(signet(out, "SREM").trimmed(), "100.00");
        } else {
            EXPECT_EQ(rows.at(1), ".|.|.|.");
            EXPECT_EQ(signet(out, "SHTBRUT"), "XXXX");
            EXPECT_EQ(signet(out, "SREM"), "XXXX");
        }
        EXPECT_EQ(signet(out, "STXESC"), "2.00");
        EXPECT_EQ(signet(out, "SMTESC").trimmed(), "10.00");
        EXPECT_EQ(signet(out, "SMTPIECES").trimmed(), "600.00");
        EXPECT_EQ(signet(out, "SMTMO").trimmed(), "400.00");
        // The first line's VAT code gives the summary rate.
        EXPECT_EQ(signet(out, "STXTVA"), "5.50%");
    }
    // A first line whose VAT code was deleted from its table: a rate of 0, not the first code's.
    SourceComposition src;
    sources(src);
    const QString out = composer([&](CompositionFacture &co) {
        co.premierCodeTVA = "9";
        Compo_Totaux(co, src);
    });
    EXPECT_EQ(signet(out, "STXTVA"), "0.00%");
}

// A document whose payment-terms code, or a line's VAT code, is no longer in its table prints
// an empty label and a rate of 0, never another code's: each document kind that prints them
// (compared trimmed: the label's place stays, empty, before " par ").
TEST_P(CompoFac, AnAbsentCodePrintsNoLabelAndNoRate)
{
    // "SUP" was removed from the terms, "9" from the VAT codes.
    fam->run(2, "UPDATE TFAC SET TFAC_condpaie = 'SUP', TFAC_ModRegl = 'CHQ', TFAC_CodTVA = '9' "
                "WHERE TFAC_NumFact = 'F24001'");
    const auto facture = [&](bool apercu, const char *nom) {
        SourceComposition src;
        sources(src, apercu);
        const QString out = composer([&](CompositionFacture &co) {
            co.premierCodeTVA = "9";
            Compo_Totaux(co, src);
        });
        return signet(out, nom).trimmed();
    };
    const auto avoir = [] {
        // The credit note prints the rate its VAT combo shows for its code.
        QComboBox taux;
        for (float t : ctx().Tab_TTVA_Taux)
            taux.addItem(QString::number(t));
        reference::Select_Combo(&taux, "9", ctx().Tab_TTVA_Code);
        for (const SignetAvoir &s : Signets_Totaux_Avoir("100", "0", taux.currentText(), 0, "EUR", "FRF"))
            if (s.first == "STXTVA")
                return s.second;
        return QString("none");
    };
    struct Cas {
        const char *document;
        std::function<QString()> imprime;
        const char *attendu;
    };
    const std::vector<Cas> cas = {
        {"custom-job invoice: terms", [&] { return facture(false, "SCOND"); }, "par chèque"},
        {"custom-job invoice: its first line's VAT rate", [&] { return facture(false, "STXTVA"); }, "0.00%"},
        {"pre-invoice preview: terms", [&] { return facture(true, "SCOND"); }, "par chèque"},
        {"pre-invoice preview: its first line's VAT rate", [&] { return facture(true, "STXTVA"); }, "0.00%"},
        {"grouped invoice: terms",
         [&] {
             SourceComposition src;
             sources(src);
             return Conditions_Mult(*fac, "VIR");
         },
         "par chèque"},
        {"credit note: VAT rate", avoir, "0.00%"},
        {"delivery note: terms",
         [] { return delivery::Libelle_Code_BL("SUP", ctx().Tab_TCDP_CODE, ctx().Tab_TCDP_libelle); }, ""},
        {"delivery note: payment mode",
         [] { return delivery::Libelle_Code_BL("TRT", ctx().Tab_ModeRegl_Code, ctx().Tab_ModeRegl_Lib); },
         ""},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(c.imprime().trimmed(), QString::fromUtf8(c.attendu)) << c.document;
}

TEST_P(CompoFac, BodyBookmarksAndTheDescription)
{
    fam->run(2,
             "UPDATE TAFF SET TAFF_NatVeh = NULL, TAFF_immatr = 'AB-123-CD', TAFF_LibOpe = NULL, "
             "TAFF_DetailOpe = 'Détail technique', TAFF_DetailOpeComm = 'Détail commercial', "
             "TAFF_STYPTRAV = NULL, TAFF_CM = 'CM-7', TAFF_TYPTRAV = 'ZZ', TAFF_Cal = NULL, "
             "TAFF_DatSortieEff = ?, TAFF_NUMDEV = NULL WHERE TAFF_Numaff = 'A0108'",
             {QDate(2024, 1, 12)});
    const struct {
        bool tech, comm;
        const char *detail;
    } cas[] = {{true, false, "Détail technique"},
               {false, true, "Détail commercial"},
               {true, true, "Détail technique"},
               {false, false, "Description des travaux"}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.detail);
        fam->run(2,
                 "UPDATE TFAC SET TFAC_OptCompo1 = ?, TFAC_OptCompo4 = ?, TFAC_OptTextDevis = ?, "
                 "TFAC_Stat1 = 'ZZZ' WHERE TFAC_NumFact = 'F24001'",
                 {c.tech, c.comm, true});
        SourceComposition src;
        sources(src);
        src.libStat[1] = QStringLiteral("Carrosserie");
        office::WordObject w;
        CompositionFacture co(w);
        ASSERT_TRUE(Preparer_Composition(co, src));
        Compo_Corps(co, src);
        const QString out = dossier + "corps.docx";
        ASSERT_TRUE(office::Obj_Word().W_FichierEnregistrerSous(w, out));
        EXPECT_EQ(signet(out, "DETAIL"), QString::fromUtf8(c.detail));
        // Null fields give an empty text and keep their bookmark, unless a condition keeps the
        // placeholder; unknown codes print themselves.
        const std::pair<const char *, const char *> attendus[] = {
            {"TYPVEH", ""},       {"IMMAT", "AB-123-CD"},    {"NUMDEV", ""},
            {"RESUME", ""},       {"LIBSTAT1", "XXXX"},      {"LIBSTAT2", "Carrosserie"},
            {"LIBSTAT3", "XXXX"}, {"DATLIVR", "12/01/2024"}, {"TYPTRAV", "ZZ"},
            {"STYPTRAV", "XXXX"}, {"COMMERCIAL", ""},        {"CM", "CM-7"},
            {"LIBOPE", "XXXX"}};
        for (const auto &[nom, texte] : attendus)
            EXPECT_EQ(signet(out, nom), QString::fromUtf8(texte)) << nom;
        // No quote number: the quote text is not sought, and nothing is said.
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    }
}

// A quote document of the quotes module: its number, the start mark, the text, the end mark.
void ecrireDevis(const QString &path)
{
    wt::DocxBuilder b;
    b.body = wt::p(wt::r("DEVIS N° ") + wt::bm("NUMDEV", wt::r("DEV00012345"))) +
             wt::p(wt::bm("DEBTEXTE", wt::r("Nous vous proposons :"))) +
             wt::p(wt::r("Carrosserie ") + wt::r("isotherme", "<w:b/>") + wt::r(" sur châssis 19 t")) +
             wt::p(wt::bm("FINTEXTE", wt::r("Conditions générales"))) + wt::p(wt::r("Signature"));
    b.write(path);
}

TEST_P(CompoFac, TheQuoteTextFoundOrNot)
{
    const QString devis = dossier + "devis/";
    QDir().mkpath(devis);
    ctx().Rep_Devis = devis;
    fam->run(2, "UPDATE TFAC SET TFAC_OptCompo1 = ?, TFAC_OptTextDevis = ? WHERE TFAC_NumFact = 'F24001'",
             {true, true});
    fam->run(2, "UPDATE TAFF SET TAFF_DetailOpe = 'Détail technique' WHERE TAFF_Numaff = 'A0108'");
    const struct {
        const char *numDevis;
        bool fichier;
        const char *detail;
        bool message;
    } cas[] = {
        {"DEV00012345", true, "Carrosserie isotherme sur châssis 19 t", false},
        {"DEV00099999", false, "Détail technique", true}, // the quote's document is missing
        {"00012345", true, "Détail technique", true},     // too short to name a file
        {"DE/00012345", true, "Détail technique", true},  // not a plain name
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.numDevis);
        forms::testing::reset();
        QFile::remove(devis + "00012345.DEV");
        if (c.fichier)
            ecrireDevis(devis + "00012345.DEV");
        fam->run(2, "UPDATE TAFF SET TAFF_NUMDEV = ? WHERE TAFF_Numaff = 'A0108'", {c.numDevis});
        SourceComposition src;
        sources(src);
        office::WordObject w;
        CompositionFacture co(w);
        ASSERT_TRUE(Preparer_Composition(co, src));
        Compo_Corps(co, src);
        const QString out = dossier + "devis.docx";
        ASSERT_TRUE(office::Obj_Word().W_FichierEnregistrerSous(w, out));
        wt::Xml xml(out, "word/document.xml");
        EXPECT_TRUE(xml.text().contains(QString::fromUtf8(c.detail))) << xml.text().toStdString();
        EXPECT_EQ(forms::testing::shownMessages(),
                  c.message ? QStringList{"Le texte du devis est introuvable ! "} : QStringList());
        if (!c.message) { // the formatting came along, the placeholder went
            EXPECT_FALSE(xml.text().contains("Description des travaux"));
        }
    }
}

TEST_P(CompoFac, ABinaryQuoteDocumentThroughLibreOffice)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    const QString devis = dossier + "devis/";
    QDir().mkpath(devis);
    ctx().Rep_Devis = devis;
    ecrireDevis(devis + "devis.docx");
    QString erreur;
    ASSERT_TRUE(
        word::LibreOffice().convert({{devis + "devis.docx", devis + "devis.doc"}}, "doc:MS Word 97", &erreur))
        << erreur.toStdString();
    ASSERT_TRUE(QFile::rename(devis + "devis.doc", devis + "00012345.DEV"));
    fam->run(2, "UPDATE TFAC SET TFAC_OptTextDevis = ? WHERE TFAC_NumFact = 'F24001'", {true});
    fam->run(2, "UPDATE TAFF SET TAFF_NUMDEV = 'DEV00012345' WHERE TAFF_Numaff = 'A0108'");
    SourceComposition src;
    sources(src);
    office::WordObject w;
    CompositionFacture co(w);
    ASSERT_TRUE(Preparer_Composition(co, src));
    Compo_Corps(co, src);
    const QString out = dossier + "devis.docx";
    ASSERT_TRUE(office::Obj_Word().W_FichierEnregistrerSous(w, out));
    EXPECT_TRUE(wt::Xml(out, "word/document.xml").text().contains("Carrosserie isotherme sur châssis 19 t"));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
}

TEST_P(CompoFac, TheUnitTable)
{
    // The job's units are the last rows of TAFF_DETAIL in key order.
    fam->run(2, "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli) VALUES ('A9990', 'CARRO01')");
    for (int i = 1; i <= 3; ++i)
        fam->run(2,
                 "INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_IDENT, "
                 "TAFF_DETAIL_COMPLIDENT, TAFF_DETAIL_DatSortieEff) VALUES ('A9990', ?, ?, ?, ?)",
                 {i, QStringLiteral("VF%1").arg(i),
                  i == 2 ? QVariant() : QVariant(QStringLiteral("C%1").arg(i)), QDate(2024, 3, i)});
    const QStringList troisUnites = {"Véhicule|Complément|Livré le", "VF1|C1|01/03/2024", "VF2||02/03/2024",
                                     "VF3|C3|03/03/2024"};
    const struct {
        const char *qte;
        bool table;
    } cas[] = {{"1", false}, {" 1 ", false}, {"1.0", false}, {"3", true},
               {"2", true},  {"0", true},    {"", true}};
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string("quantity \"") + c.qte + "\"");
        SourceComposition src;
        sources(src);
        src.numAff = "A9990";
        src.qteAff = c.qte;
        const QString out = composer([&](CompositionFacture &co) { Compo_Unites(co, src); });
        const QStringList rows = lignesTableau(out, "Livré le");
        if (c.table)
            EXPECT_EQ(rows, troisUnites);
        else
            EXPECT_EQ(rows, QStringList({"Véhicule|Complément|Livré le", ".|.|."}));
    }

    // A job without units; a template with "DIMMAT2" alone; unit bookmarks outside a table.
    SourceComposition src;
    sources(src);
    src.qteAff = "2";
    EXPECT_EQ(
        lignesTableau(composer([&](CompositionFacture &co) { Compo_Unites(co, src); }), "Livré le").size(),
        2);
    src.numAff = "A9990";
    wt::DocxBuilder seul;
    seul.kind = wt::DocxBuilder::Dotx;
    seul.body = wt::tbl({wt::tr({wt::tc(wt::r("Unité")), wt::tc(wt::r("Complément"))}),
                         wt::tr({wt::tc(wt::p(wt::r("-"))), wt::tc(wt::p(wt::bm("DIMMAT2", wt::r("."))))})},
                        2);
    seul.write(dossier + "UNITES.dotx");
    EXPECT_EQ(
        lignesTableau(composer([&](CompositionFacture &co) { Compo_Unites(co, src); }, "UNITES"), "Unité"),
        QStringList({"Unité|Complément", "-|C1", "|", "|C3"}));
    wt::DocxBuilder dehors;
    dehors.kind = wt::DocxBuilder::Dotx;
    dehors.body =
        wt::p(wt::bm("DIMMAT1", wt::r("."))) +
        wt::tbl({wt::tr({wt::tc(wt::r("Unité")), wt::tc(wt::p(wt::bm("DDATLIVR", wt::r("."))))})}, 2);
    dehors.write(dossier + "DEHORS.dotx");
    const QString out = composer([&](CompositionFacture &co) { Compo_Unites(co, src); }, "DEHORS");
    EXPECT_EQ(lignesTableau(out, "Unité"), QStringList({"Unité|."}));
    EXPECT_EQ(signet(out, "DIMMAT1"), ".");
}

TEST_P(CompoFac, ABoxWithoutANumberStopsBeforeTheSave)
{
    SourceComposition src;
    sources(src);
    src.port = "douze";
    const QString chemin = ui::Rech_Doc(dossier, "F24001.FAC");
    office::WordObject w;
    EXPECT_FALSE(Composer_Document(w, src));
    EXPECT_FALSE(QFile::exists(chemin));
    const QStringList messages = forms::testing::shownMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Proc. FFACGEN/cmd_editer_click : "))
        << messages.first().toStdString();
    EXPECT_TRUE(w->lastShown().isEmpty());
}

// --- The invoice window's "E&diter"

class CompoFenetre : public CompoFac
{
protected:
    FFACGEN &ouvrir()
    {
        band = std::make_unique<core::MENUVSKR>();
        fen = new FFACGEN;
        fen->Form_Load();
        fen->show();
        QApplication::setActiveWindow(fen);
        EXPECT_TRUE(QTest::qWaitForWindowActive(fen));
        QApplication::processEvents();
        return *fen;
    }
    void fiche(const QString &numero)
    {
        fen->DBG_Liste->fetchAll();
        for (int row = 1; row <= fen->DBG_Liste->maxRows(); ++row)
            if (fen->DBG_Liste->cellText(row, 1) == numero) {
                fen->SST_Onglet->setTab(0);
                fen->DBD_FAC->moveTo(row - 1);
                fen->SST_Onglet->setTab(1);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << numero.toStdString();
    }
    // The bookmark catalogue beside the family: its forms, each with the number of its bookmarks.
    void catalogue() const
    {
        QFile::remove(core::repertFamille() + QStringLiteral("SIGNETS.db")); // the demo's, replaced
        auto d = db::Database::create(core::repertFamille(), QStringLiteral("SIGNETS.db"));
        d->tableDefs().createTable(schema::signetsTable());
    }
    static QStringList formesCatalogue()
    {
        auto d = db::Database::open(core::repertFamille(), QStringLiteral("SIGNETS.db"));
        auto rs = d->openRecordset("SELECT SIGNETS_nomdot, COUNT(*) FROM TSIGNETS GROUP BY SIGNETS_nomdot "
                                   "ORDER BY SIGNETS_nomdot");
        QStringList l;
        for (; !rs->eof(); rs->moveNext())
            l << rs->text("SIGNETS_nomdot") + (rs->value(1).toInt() > 50 ? "" : " (few)");
        return l;
    }
    static QByteArray contenu(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(CompoFenetre, EditerComposesSavesAndLocksTheInvoice)
{
    ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact LIKE 'F2405%' OR TFAC_NumFact = 'A24051'");
    catalogue();
    ouvrir();
    EXPECT_TRUE(fen->Cmd_Editer->isEnabled());
    const QString chemin = ui::Rech_Doc(dossier, "F24001.FAC");

    // The refusals: nothing composed.
    fen->SST_Onglet->setTab(0);
    fen->Cmd_Editer_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    fiche("F24001");
    fen->Saisie_Modifiee = true;
    fen->Cmd_Editer_Click();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Enregistrez ou annulez d'abord votre saisie"});
    fen->Saisie_Modifiee = false;
    EXPECT_FALSE(QFile::exists(chemin));

    // Composed: saved where Rech_Doc says, shown, and the invoice read-only from then on.
    forms::testing::reset();
    ASSERT_TRUE(fen->Fiche_Modifiable);
    fen->Cmd_Editer_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
    ASSERT_TRUE(QFile::exists(chemin));
    ASSERT_TRUE(fen->App_Word);
    EXPECT_EQ(fen->App_Word->lastShown(), QFileInfo(chemin).absoluteFilePath());
    EXPECT_FALSE(fen->Fiche_Modifiable);
    EXPECT_EQ(signet(chemin, "SHTNET").trimmed(), "2 400.00");
    // The header filled from the customer, the work sub-type typed over its bookmark.
    EXPECT_TRUE(entetes(chemin).contains("FACTURE N° F24001")) << entetes(chemin).toStdString();
    EXPECT_FALSE(entetes(chemin).contains("Travaux XXXX"));
    // Every bookmark looked for is recorded under the composing form.
    EXPECT_EQ(formesCatalogue(), QStringList{"FFACGEN"});

    // Again: the question; No keeps the document, Yes replaces it.
    const QByteArray avant = contenu(chemin);
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::No);
    fen->Cmd_Editer_Click();
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList{"Ce document existe déjà,  souhaitez vous continuer ?"});
    EXPECT_EQ(contenu(chemin), avant);
    forms::testing::queueAnswer(QMessageBox::Yes);
    fen->Cmd_Editer_Click();
    EXPECT_TRUE(QFile::exists(chemin));

    // A failed save shows nothing and leaves what was there.
    QFile::remove(chemin);
    ASSERT_TRUE(QDir().mkpath(chemin));
    const QString montre = fen->App_Word->lastShown();
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    fen->Cmd_Editer_Click();
    EXPECT_TRUE(QFileInfo(chemin).isDir());
    EXPECT_EQ(forms::testing::shownMessages().size(), 2); // the question, then the save's failure
    QDir(chemin).removeRecursively();
}

TEST_P(CompoFenetre, AReadOnlyProfileMakesNoDocument)
{
    band = std::make_unique<core::MENUVSKR>();
    band->menuItem("M_FACGEN")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    fen = new FFACGEN;
    fen->Form_Load();
    fen->show();
    QApplication::processEvents();
    ASSERT_EQ(fen->Niveau_Acces, 1);
    fiche("F24001");
    forms::testing::reset();
    // Called whatever the button's state: the document would lock the invoice.
    fen->Cmd_Editer_Click();
    EXPECT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_FALSE(QFile::exists(ui::Rech_Doc(dossier, "F24001.FAC")));
    EXPECT_FALSE(fen->App_Word);
}

TEST_P(CompoFenetre, AnUnknownCustomerStopsTheComposition)
{
    ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact LIKE 'F2405%' OR TFAC_NumFact = 'A24051'");
    fam->run(2, "UPDATE TFAC SET TFAC_CodCli = 'ZZPARTI' WHERE TFAC_NumFact = 'F24001'");
    ouvrir();
    fiche("F24001");
    forms::testing::reset();
    fen->Cmd_Editer_Click();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Le client n'existe plus"});
    EXPECT_FALSE(QFile::exists(ui::Rech_Doc(dossier, "F24001.FAC")));
    EXPECT_FALSE(fen->App_Word);
}

TEST_P(CompoFenetre, ThePreInvoicePreview)
{
    // The window reaches the invoices' composer through the core's service, as the program wires it.
    invoicing::installApercuPreFacture();
    catalogue();
    band = std::make_unique<core::MENUVSKR>();
    pre = new preinvoice::FPREFACT;
    pre->Form_Load();
    pre->show();
    QApplication::setActiveWindow(pre);
    ASSERT_TRUE(QTest::qWaitForWindowActive(pre));
    QApplication::processEvents();
    pre->DBG_Liste->fetchAll();
    int ligne = 0;
    for (int row = 1; row <= pre->DBG_Liste->maxRows(); ++row)
        if (pre->DBG_Liste->cellText(row, 1) == "PF-A0101")
            ligne = row;
    ASSERT_GT(ligne, 0);
    pre->SST_Onglet->setTab(0);
    pre->DBD_FAC->moveTo(ligne - 1);
    pre->SST_Onglet->setTab(1);
    QApplication::processEvents();

    // A pre-invoice being created previews nothing.
    const QString chemin = ui::Rech_Doc(dossier, "PF-A0101.PREFAC");
    pre->Mode_Creation = true;
    pre->CMD_ApercuFacture_Click();
    EXPECT_FALSE(QFile::exists(chemin));
    pre->Mode_Creation = false;

    forms::testing::reset();
    pre->CMD_ApercuFacture_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
    ASSERT_TRUE(QFile::exists(chemin));
    EXPECT_EQ(pre->App_Word->lastShown(), QFileInfo(chemin).absoluteFilePath());
    // No payment split, no fee.
    EXPECT_EQ(signet(chemin, "SREGLEHT"), "XXXX");
    EXPECT_EQ(signet(chemin, "MTHTFRFAC"), "XXXX");
    EXPECT_NE(signet(chemin, "STTC"), "XXXX");
    EXPECT_EQ(formesCatalogue(), QStringList{"FPREFACT"});
    EXPECT_TRUE(entetes(chemin).contains("PF-A0101")) << entetes(chemin).toStdString();
}

TEST_P(CompoFenetre, TheDemoInvoicesCompose)
{
    for (const char *nom : {"F24125.FAC", "F24126.FAC", "F24127.FAC"})
        while (QFile::exists(ui::Rech_Doc(dossier, nom)))
            QFile::remove(ui::Rech_Doc(dossier, nom));
    ouvrir();
    const auto composer = [&](const char *numero) {
        fiche(numero);
        forms::testing::reset();
        fen->Cmd_Editer_Click();
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
            << numero << ": " << forms::testing::shownMessages().join("|").toStdString();
        return ui::Rech_Doc(dossier, QString::fromLatin1(numero) + ".FAC");
    };
    // The insured job: the carriage at the rate of code 1 (19.6 here), the shares of the customer
    // and the insurer.
    const QString assure = composer("F24125");
    EXPECT_EQ(signet(assure, "STTC").trimmed(), "1 259.80");
    EXPECT_EQ(signet(assure, "ASSURDUCLI"), "450.00"); // 200 VAT + 100 depreciation + 150 deductible
    EXPECT_EQ(signet(assure, "ASSURDUASS"), "809.80");
    EXPECT_EQ(signet(assure, "DATREGL"), "10/05/2024");
    // The quote's text in the description.
    const QString devis = composer("F24126");
    EXPECT_TRUE(wt::Xml(devis, "word/document.xml").text().contains("Isolation 80 mm."));
    EXPECT_EQ(signet(devis, "SRESTEDU"), "17 200.00");
    // Three units: the bookmarks' row and two rows appended.
    EXPECT_EQ(lignesTableau(composer("F24127"), "Livré le").mid(1),
              QStringList({"JK-131-CD|VF71350001|11/03/2024", "JK-132-CD|VF71350002|18/03/2024",
                           "JK-133-CD|VF71350003|25/03/2024"}));
    // Parts, labour, subtotals, two packages in a row and a note: code, label and net amount of
    // each row.
    while (QFile::exists(ui::Rech_Doc(dossier, "F24160.FAC")))
        QFile::remove(ui::Rech_Doc(dossier, "F24160.FAC"));
    QStringList rangs;
    for (const QString &r : rangsDetail(composer("F24160")))
        rangs << r.section('|', 0, 1) + '|' + r.section('|', 7, 7);
    EXPECT_EQ(rangs, QStringList({"**Pièces||", "CAISSE-ISO|Caisse isotherme|3 040.00", "**Main d'oeuvre||",
                                  "|Pose de la caisse|500.00", "**|Sous-total caisse|3 540.00",
                                  "FOR-CAD|Cadre forgé du plateau|440.00", "FOR-CAD|Cadre forgé de la ridelle|162.00",
                                  "**|Sous-total cadres|602.00", "**Pièces||", "DOC|Notice d'entretien|15.00",
                                  "**Notes||", "NOTE|Garantie deux ans pièces et main d'oeuvre|"}))
        << rangs.join("\n").toStdString();
    // The invoice made out to a billing name of its own: its header names it.
    while (QFile::exists(ui::Rech_Doc(dossier, "F24120.FAC")))
        QFile::remove(ui::Rech_Doc(dossier, "F24120.FAC"));
    const QString adresse = composer("F24120");
    EXPECT_TRUE(entetes(adresse).contains("Lease Trucks Benelux SA")) << entetes(adresse).toStdString();
}

// The demo invoices composed from the template the program ships: no placeholder is left in
// the body, the headers or the footers, and the customer's billing name is printed when it has
// one; the detail table on a landscape page.
TEST_P(CompoFenetre, TheShippedTemplateLeavesNoPlaceholder)
{
    QFile::remove(dossier + "FACGEN.dotx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOLSKAR_SOURCE_DIR "/templates/word/FACGEN.dotx"),
                            dossier + "FACGEN.dotx"));
    ouvrir();
    const QRegularExpression repere(
        QStringLiteral("XXXX|RAISON SOCIALE|Description des travaux|adresse \\d|livraison \\d|Document provisoire"));
    QStringList numeros;
    auto rs = ctx().Db_Appli->openRecordset("SELECT TFAC_NumFact FROM TFAC WHERE TFAC_NumFact LIKE 'F%' "
                                            "AND TFAC_TypAff = 'SPE' ORDER BY TFAC_NumFact");
    for (; !rs->eof(); rs->moveNext())
        numeros << rs->text("TFAC_NumFact");
    ASSERT_GE(numeros.size(), 5);
    int avecNom = 0;
    for (const QString &numero : numeros) {
        SCOPED_TRACE(numero.toStdString());
        while (QFile::exists(ui::Rech_Doc(dossier, numero.right(7) + ".FAC")))
            QFile::remove(ui::Rech_Doc(dossier, numero.right(7) + ".FAC"));
        fiche(numero);
        forms::testing::reset();
        QTest::mouseClick(fen->Cmd_Editer, Qt::LeftButton);
        const QString chemin = ui::Rech_Doc(dossier, numero.right(7) + ".FAC");
        ASSERT_TRUE(QFile::exists(chemin)) << forms::testing::shownMessages().join("|").toStdString();
        QString texte;
        for (const QString &part : wt::partNames(chemin))
            if (part.startsWith("word/header") || part.startsWith("word/footer") || part == "word/document.xml")
                texte += wt::Xml(chemin, part).text() + '\n';
        const QRegularExpressionMatch m = repere.match(texte);
        EXPECT_FALSE(m.hasMatch()) << m.captured().toStdString() << "\n" << texte.toStdString();
        // The billing name: the invoice's own, else the customer's.
        const QString nom = ctx()
                                .Db_Appli
                                ->scalar("SELECT CASE WHEN TFAC_RSFact IS NOT NULL AND TFAC_RSFact <> '' "
                                         "THEN TFAC_RSFact ELSE TCLI_RSFact END FROM TFAC "
                                         "JOIN TCLI ON TCLI_Code = TFAC_CodCli WHERE TFAC_NumFact = ?",
                                         {numero})
                                .toString()
                                .trimmed();
        if (!nom.isEmpty()) {
            // On a line of its own, the billing block's first, apart from the "Livré à" line.
            ++avecNom;
            EXPECT_TRUE(entetes(chemin).split('\n').contains(nom))
                << nom.toStdString() << "\n" << entetes(chemin).toStdString();
        }
    }
    EXPECT_GE(avecNom, 1);

    // The detail table on a landscape page: each amount of the invoice with packages on one
    // line of the PDF, whole.
    EXPECT_EQ(wt::Xml(ui::Rech_Doc(dossier, "F24160.FAC"), QStringLiteral("word/document.xml"))
                  .count("//w:sectPr/w:pgSz[@w:orient='landscape']"),
              1);
    if (!word::LibreOffice().isAvailable() || !wt::haveProgram("pdftotext"))
        return;
    const QString fac = ui::Rech_Doc(dossier, "F24160.FAC");
    office::WordObject pdfWord;
    office::Generer_PDF(pdfWord, fac);
    QProcess p;
    p.start("pdftotext", {"-layout", QFileInfo(fac).path() + "/F24160.PDF", "-"});
    p.waitForFinished(60000);
    const QString pdf = QString::fromUtf8(p.readAllStandardOutput());
    QStringList montants;
    for (const QString &r : rangsDetail(fac))
        for (int col : {4, 6, 7, 8})
            if (!r.section('|', col, col).trimmed().isEmpty())
                montants << r.section('|', col, col).trimmed();
    ASSERT_GE(montants.size(), 8);
    for (const QString &m : montants)
        EXPECT_TRUE(pdf.contains(m)) << m.toStdString() << "\n" << pdf.toStdString();
}

TEST_P(CompoFenetre, TheComposedInvoiceThroughLibreOfficeAndPdftotext)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    REQUIRE_PROGRAM(wt::haveProgram("pdftotext"), "pdftotext (poppler-utils)");
    ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact LIKE 'F2405%' OR TFAC_NumFact = 'A24051'");
    fam->run(2,
             "UPDATE TFAC SET TFAC_condpaie = 'T3F', TFAC_ModRegl = 'VIR', TFAC_REGLE = 1000, "
             "TFAC_DATFACT = ? WHERE TFAC_NumFact = 'F24001'",
             {QDate(2024, 1, 15)});
    ouvrir();
    fiche("F24001");
    fen->Cmd_Editer_Click();
    const QString fac = ui::Rech_Doc(dossier, "F24001.FAC");
    ASSERT_TRUE(QFile::exists(fac)) << forms::testing::shownMessages().join("|").toStdString();
    // The total is the sum of its parts to the cent.
    const double ht = ui::Val_Decimal(signet(fac, "SHTTOT").remove(' '));
    const double tva = ui::Val_Decimal(signet(fac, "STVATOT").remove(' '));
    const double ttc = ui::Val_Decimal(signet(fac, "STTC").remove(' '));
    EXPECT_NEAR(ttc, ht + tva, 0.005);

    office::WordObject pdfWord;
    office::Generer_PDF(pdfWord, fac);
    const QString pdf = QFileInfo(fac).path() + "/F24001.PDF";
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    const QString texte = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &attendu : QStringList{
             QString("FACTURE N° F24001"), QString("Total HT port et frais compris ") + signet(fac, "SHTTOT"),
             QString("Total TTC ") + signet(fac, "STTC").trimmed(), QString("Réglé 1 000.00"),
             QString("Échéance 10/03/2024")})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
}

// The demo invoice with packages, without its escompte: its rows add up to the products' total,
// its VAT breakdown to the VAT stored and printed, and the PDF shows each row's label and amount.
TEST_P(CompoFenetre, TheDetailTableOfThePdfAddsUpToTheProducts)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    REQUIRE_PROGRAM(wt::haveProgram("pdftotext"), "pdftotext (poppler-utils)");
    // 4 142.00 at 20 % and 15.00 at 5.5 %, each code's VAT rounded once.
    fam->run(2, "UPDATE TFAC SET TFAC_TxESC = 0, TFAC_MtHT = 4157, TFAC_MtTVA = 829.23 WHERE TFAC_NumFact = 'F24160'");
    while (QFile::exists(ui::Rech_Doc(dossier, "F24160.FAC")))
        QFile::remove(ui::Rech_Doc(dossier, "F24160.FAC"));
    ouvrir();
    fiche("F24160");
    fen->Cmd_Editer_Click();
    const QString fac = ui::Rech_Doc(dossier, "F24160.FAC");
    ASSERT_TRUE(QFile::exists(fac)) << forms::testing::shownMessages().join("|").toStdString();
    EXPECT_EQ(signet(fac, "SHTNET").trimmed(), "4 157.00");
    EXPECT_EQ(signet(fac, "SMTTVA").trimmed(), "829.23");
    EXPECT_EQ(lignesTableau(fac, "Code TVA").mid(1, 2),
              QStringList({"1|4 142.00|828.40|20.00%", "2|15.00|0.83|5.50%"}));

    office::WordObject pdfWord;
    office::Generer_PDF(pdfWord, fac);
    const QString pdf = QFileInfo(fac).path() + "/F24160.PDF";
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    const QString texte = QString::fromUtf8(p.readAllStandardOutput());
    double somme = 0;
    int lignes = 0;
    for (const QString &r : rangsDetail(fac)) {
        if (r.startsWith("**"))
            continue;
        const QString libelle = r.section('|', 1, 1), net = r.section('|', 7, 7);
        somme += ui::Val_Decimal(QString(net).remove(' '));
        ++lignes;
        // The label's first word (a long label wraps in its column).
        EXPECT_TRUE(texte.contains(libelle.section(' ', 0, 0))) << libelle.toStdString() << "\n" << texte.toStdString();
        if (!net.isEmpty()) {
            EXPECT_TRUE(texte.contains(net)) << net.toStdString() << "\n" << texte.toStdString();
        }
    }
    EXPECT_EQ(lignes, 6); // four lines, two packages and the note
    EXPECT_EQ(cents(somme), 415700);
}

// --- The detail table on the demo family

// The rows of the detail table (the table whose text holds "Désignation") below its heading row,
// each as its cells' trimmed texts joined by "|", marked "**" when all its text is bold at 11
// points and "*?" when only part of it is bold.
QStringList rangsDetail(const QString &docx)
{
    wt::Xml xml(docx, QStringLiteral("word/document.xml"));
    for (const pugi::xpath_node &t : xml.root().select_nodes("//w:tbl")) {
        if (!wt::Xml::textOf(t.node()).contains("Désignation"))
            continue;
        QStringList rows;
        bool entete = true;
        for (const pugi::xpath_node &r : t.node().select_nodes("w:tr")) {
            if (std::exchange(entete, false))
                continue;
            QStringList cells;
            for (const pugi::xpath_node &c : r.node().select_nodes("w:tc"))
                cells << wt::Xml::textOf(c.node()).trimmed();
            int runs = 0, gras = 0;
            for (const pugi::xpath_node &run : r.node().select_nodes(".//w:r[w:t]")) {
                if (wt::Xml::textOf(run.node()).trimmed().isEmpty())
                    continue;
                ++runs;
                const pugi::xml_node b = run.node().child("w:rPr").child("w:b");
                const QString val = b.attribute("w:val").value();
                const QString sz = run.node().child("w:rPr").child("w:sz").attribute("w:val").value();
                if (b && val != "0" && val != "false" && sz == "22")
                    ++gras;
            }
            rows << (gras == 0 ? QString() : gras == runs ? QString("**") : QString("*?")) + cells.join('|');
        }
        return rows;
    }
    return {};
}

class CompoDetail : public CompoFac
{
protected:
    void SetUp() override
    {
        CompoFac::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The stock module as the windows open it: the decimals of quantities are set after.
        ASSERT_TRUE(stock::ouvre_stock()) << forms::testing::shownMessages().join("|").toStdString();
    }
    // The lines of F24001 replaced by `lignes` (type, code, label, quantity, price, discount, VAT
    // code, unit; an empty VAT code stands for Null), its options set.
    void lignes(const QList<QStringList> &lignes, bool detail, bool valorise, const QVariant &escompte = 0)
    {
        fam->run(2, "DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'F24001'");
        int n = 0;
        for (const QStringList &l : lignes)
            fam->run(2,
                     "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                     "TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT, "
                     "TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Unite) "
                     "VALUES ('F24001', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {++n, l.value(0), l.value(1), l.value(2), l.value(3).isEmpty() ? QVariant() : l.value(3).toDouble(),
                      l.value(4).isEmpty() ? QVariant() : l.value(4).toDouble(),
                      l.value(5).isEmpty() ? QVariant() : l.value(5).toDouble(),
                      l.value(6).isEmpty() ? QVariant() : l.value(6), l.value(7)});
        fam->run(2,
                 "UPDATE TFAC SET TFAC_OptCompo2 = ?, TFAC_OptCompo3 = ?, TFAC_TxESC = ? "
                 "WHERE TFAC_NumFact = 'F24001'",
                 {detail, valorise, escompte});
    }
    // What the detail stage leaves for the totals.
    struct Lu {
        QString out;
        double pieces = 0, mo = 0, brut = 0, taux = 0, escompte = 0;
        QString premier;
        QVector<double> bases, tva;
    };
    // The detail stage alone on a template of the folder, the VAT lists as the preparation sets them.
    Lu detail(const QString &modele = "FACGEN")
    {
        SourceComposition src;
        sources(src);
        Lu lu;
        lu.out = composer(
            [&](CompositionFacture &co) {
                co.tvaCode = {"1", "2", "3"};
                co.tvaTaux = {19.6, 5.5, 2.1};
                co.tvaBase = co.tvaMontant = {0, 0, 0};
                co.colonnes = toutesColonnes;
                Compo_Detail(co, src);
                lu = {QString(), co.totalPieces, co.totalMO, co.totalBrut, co.tauxEscompte, co.totalEscompte,
                      co.premierCodeTVA, co.tvaBase, co.tvaMontant};
            },
            modele);
        return lu;
    }
};

TEST_P(CompoDetail, TheTableReadBackFromTheDocument)
{
    ctx().Stock_NBRDEC = 0;
    const QList<QStringList> exemple = {
        {"M", "A1", "Tôle", "2", "10", "", "1", "u"},         {"M", "A2", "Vis", "1", "5", "10", "1", "u"},
        {"X", "=", "Sous-total"},                             {"T", "MO", "Pose", "3", "40", "", "2", "h"},
        {"X", "FOR-CAD", "Cadre forgé"},                      {"F", "C1", "Barre", "1", "100", "", "1", "u"},
        {"T", "MO", "Soudure", "2", "40", "", "2", "h"},      {"X", "FIN", "Fin du cadre"},
        {"F", "A3", "Joint", "4", "2.5", "", "", "m"}};
    struct Cas {
        const char *nom;
        QList<QStringList> lignes;
        bool detail, valorise;
        QStringList rangs;
        qint64 pieces, mo, brut, escompte;
        QVector<qint64> bases, tva;
    };
    const QString vide = "||||||||||||";
    const Cas cas[] = {
        {"the package article of the stock file, valued",
         exemple,
         true,
         true,
         {"**Pièces" + vide, "A1|Tôle|2|u|10.00||10.00|20.00|20.00||1|19.60|",
          "A2|Vis|1|u|5.00|10.00|4.50|4.50|5.00|0.50|1|19.60|", "**|Sous-total||||||24.50|||||",
          "**Main d'oeuvre" + vide, "|Pose|3|h|40.00||40.00|120.00|120.00||2|5.50|",
          "FOR-CAD|Cadre forgé|||180.00||180.00|180.00|180.00||2|5.50|", "**Pièces" + vide,
          "A3|Joint|4|m|2.50||2.50|10.00|10.00||2|5.50|"},
         13450, 20000, 33500, 669, {12201, 20580, 0}, {2440, 1132, 0}},
        {"not valued", exemple, true, false,
         {"**Pièces" + vide, "A1|Tôle|2|u|||||||||", "A2|Vis|1|u|||||||||", "**|Sous-total|||||||||||",
          "**Main d'oeuvre" + vide, "|Pose|3|h|||||||||", "FOR-CAD|Cadre forgé|||||||||||", "**Pièces" + vide,
          "A3|Joint|4|m|||||||||"},
         13450, 20000, 0, 669, {12201, 20580, 0}, {2440, 1132, 0}},
        {"detail print off: the template's row stays, nothing is counted", exemple, false, true,
         {vide}, 0, 0, 0, 0, {0, 0, 0}, {0, 0, 0}},
        {"no lines: the template's row stays", {}, true, true, {vide}, 0, 0, 0, 0,
         {0, 0, 0}, {0, 0, 0}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        lignes(c.lignes, c.detail, c.valorise, 2);
        const Lu lu = detail();
        const QString &out = lu.out;
        EXPECT_EQ(rangsDetail(out), c.rangs) << rangsDetail(out).join("\n").toStdString();
        EXPECT_EQ(cents(lu.pieces), c.pieces);
        EXPECT_EQ(cents(lu.mo), c.mo);
        EXPECT_EQ(cents(lu.brut), c.brut);
        EXPECT_EQ(cents(lu.taux), c.detail ? 200 : 0);
        EXPECT_EQ(cents(lu.escompte), c.escompte);
        QVector<qint64> bases, tva;
        for (int k = 0; k < 3; ++k) {
            bases << cents(lu.bases.at(k));
            tva << cents(lu.tva.at(k));
        }
        EXPECT_EQ(bases, c.bases);
        EXPECT_EQ(tva, c.tva);
        // Without lines the template row keeps its bookmarks.
        if (c.lignes.isEmpty() || !c.detail) {
            EXPECT_NE(signet(out, "CODART"), "<none>");
        }
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    }
}

// A template whose body is only a detail table: a heading row, then the bookmarks' row, each cell
// holding the bookmarks named ("" for none); `avant` comes before the table.
void modeleDetail(const QString &path, const QList<QStringList> &cellules, const QString &avant = {})
{
    QStringList heads, cells;
    for (const QStringList &noms : cellules) {
        heads << wt::tc(wt::r(heads.isEmpty() ? "Désignation" : "Colonne"));
        QString inner;
        for (const QString &n : noms)
            inner += wt::bm(n);
        cells << wt::tc(wt::p(inner));
    }
    wt::DocxBuilder b;
    b.kind = wt::DocxBuilder::Dotx;
    b.body = avant + wt::tbl({wt::tr(heads), wt::tr(cells)}, int(cellules.size())) + wt::p(wt::r("Fin"));
    b.write(path);
}

TEST_P(CompoDetail, IncompleteTemplatesAndColumnsSharingACell)
{
    ctx().Stock_NBRDEC = 3;
    lignes({{"M", "A1", "Tôle", "1.5", "10", "", "1", "u"}, {"X", "=", "Total"}}, true, true, 3);
    const QString message = "Votre modèle de facture est incomplet.\rIl ne décrit pas les lignes détail";
    const struct {
        const char *nom;
        QList<QStringList> cellules;
        QString avant;
        QStringList rangs; // empty: the template is refused
    } cas[] = {
        {"no column bookmark", {{}, {"AUTRE"}}, {}, {}},
        {"the first bookmark outside a table", {{"LIBART"}, {"QTE"}}, wt::p(wt::bm("CODART")), {}},
        {"a column beyond the first bookmark's table", {{"CODART"}, {"LIBART"}},
         wt::tbl({wt::tr({wt::tc("a"), wt::tc("b"), wt::tc(wt::p(wt::bm("QTE")))})}, 3), {}},
        {"no bookmark in the first column", {{}, {"CODART"}, {"LIBART"}}, {}, {}},
        {"two bookmarks in the first column: the later name is used; an unknown name gets nothing",
         {{"CODART", "QTE"}, {"LIBART", "ZZZ"}, {"MTNET"}},
         {},
         {"||", "1.500|Tôle|15.00", "**|Total|15.00"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        forms::testing::reset();
        modeleDetail(dossier + "FACGENT.dotx", c.cellules, c.avant);
        const Lu lu = detail("FACGENT");
        if (c.rangs.isEmpty()) {
            EXPECT_EQ(forms::testing::shownMessages(), QStringList{message});
            EXPECT_EQ(rangsDetail(lu.out).size(), 1);
            EXPECT_EQ(lu.taux, 0);
            EXPECT_EQ(lu.pieces, 0);
            EXPECT_EQ(lu.bases, QVector<double>({0, 0, 0}));
        } else {
            EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
            EXPECT_EQ(rangsDetail(lu.out), c.rangs) << rangsDetail(lu.out).join("\n").toStdString();
            EXPECT_EQ(cents(lu.taux), 300);
        }
    }
}

// The short template: five of the columns.
TEST_P(CompoDetail, TheFiveColumnTemplate)
{
    ctx().Stock_NBRDEC = 0;
    wordtest::modeleFacgenSimple().write(dossier + "FACGENSimple.dotx");
    lignes({{"M", "A1", "Tôle", "2", "10", "", "1", "u"}, {"T", "MO", "Pose", "1", "40", "", "1", "h"}}, true,
           true);
    const Lu lu = detail("FACGENSimple");
    wt::Xml xml(lu.out, QStringLiteral("word/document.xml"));
    QStringList rows;
    for (const pugi::xpath_node &t : xml.root().select_nodes("//w:tbl[.//w:t[text()='LIBART']]"))
        for (const pugi::xpath_node &r : t.node().select_nodes("w:tr")) {
            QStringList cells;
            for (const pugi::xpath_node &c : r.node().select_nodes("w:tc"))
                cells << wt::Xml::textOf(c.node()).trimmed();
            rows << cells.join('|');
        }
    EXPECT_EQ(rows, QStringList({"CODART|LIBART|QTE|UNITE|MTNET", "Pièces||||", "A1|Tôle|2|u|20.00",
                                 "Main d'oeuvre||||", "|Pose|1|h|40.00"}));
}

// The VAT of the products, on each VAT code's base rounded once, is the same for the invoice's
// totals, the pre-invoice's and the document's breakdown: here line by line it would be a cent
// more (three lines of 0.03 at 20 %).
TEST_P(CompoDetail, TheVatOfTheTotalsAndOfTheBreakdownAgree)
{
    ctx().Stock_NBRDEC = 0;
    const QList<QStringList> l = {{"M", "A1", "Rivet", "1", "0.03", "", "1", "u"},
                                  {"M", "A2", "Rivet", "1", "0.03", "", "1", "u"},
                                  {"M", "A3", "Rivet", "1", "0.03", "", "1", "u"},
                                  {"T", "MO", "Pose", "1", "10.10", "", "2", "h"}};
    lignes(l, true, true);
    // The invoice window's totals and the pre-invoice's, from the same lines.
    QList<LigneTotal> totaux;
    preinvoice::TotauxLignes pre({"1", "2", "3"}, 0);
    for (const QStringList &x : l) {
        const double vente = ui::Arrondi(x.at(3).toDouble() * x.at(4).toDouble(), 2);
        totaux.append({x.at(0), vente, x.at(6), false});
        pre.ajouter(0, x.at(3).toDouble(), 0, vente, x.at(6));
    }
    reference::TauxTVA taux;
    const ProduitsFacture p = Produits_Lignes(totaux, 0, taux);
    EXPECT_EQ(cents(p.tva), 58);
    EXPECT_EQ(cents(pre.tva(taux)), 58);
    fam->run(2, "UPDATE TFAC SET TFAC_MtHT = ?, TFAC_MtTVA = ? WHERE TFAC_NumFact = 'F24001'", {p.produits, p.tva});

    SourceComposition src;
    sources(src);
    src.produitsHT = ui::Format_Nombre(fac->toDouble("TFAC_MtHT"), "0.00");
    src.produitsTVA = ui::Format_Nombre(fac->toDouble("TFAC_MtTVA"), "0.00");
    const QString out = composer([&](CompositionFacture &co) {
        co.tvaCode = {"1", "2", "3"};
        co.tvaTaux = {20, 5.5, 10};
        co.tvaBase = co.tvaMontant = {0, 0, 0};
        co.colonnes = toutesColonnes;
        Compo_Detail(co, src);
        Compo_Totaux(co, src);
    });
    EXPECT_EQ(signet(out, "SMTTVA").trimmed(), "0.58");
    EXPECT_EQ(lignesTableau(out, "Code TVA").mid(1, 2), QStringList({"1|0.09|0.02|20.00%", "2|10.10|0.56|5.50%"}));
    // The rows add up to the products' total.
    EXPECT_EQ(signet(out, "SHTNET").trimmed(), "10.19");
    double somme = 0;
    for (const QString &r : rangsDetail(out))
        if (!r.startsWith("**"))
            somme += r.section('|', 7, 7).toDouble();
    EXPECT_EQ(cents(somme), 1019);
}

INSTANTIER_MOTEURS(CompoFac);
INSTANTIER_MOTEURS(CompoDetail);
INSTANTIER_MOTEURS(CompoFenetre);

} // namespace
