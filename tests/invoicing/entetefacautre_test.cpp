// Page headers of an invoice made out to a billing name and address of its own, filled in the
// project's invoice template and read back from the saved document.

#include "invoicing/entetefacautre.h"
#include "office/appelword.h"
#include "wordfixture.h"
#include "wordtemplates.h"

#include "core/context.h"
#include "core/reglages.h"
#include "db/recordset.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

using namespace wordtest;
using office::Obj_Word;
using office::WordObject;

namespace {

// The invoiced customer CARRO01, the job's customer TRANS02, the countries, a contact, the job
// and the invoice with its own billing name and address, back to these values for each case.
void donnees(WordFamily &f)
{
    f.sql(QStringLiteral("UPDATE TCLI SET TCLI_PAYSFACT = ?, TCLI_ADR1 = ?, TCLI_ADR2 = NULL, TCLI_Adr3 = ?, "
                         "TCLI_CODP = ?, TCLI_VILLE = ?, TCLI_Pays = ?, TCLI_TEL = ?, TCLI_TVAINTRA = ?, "
                         "TCLI_USER1 = ?, TCLI_USER2 = NULL WHERE TCLI_Code = 'CARRO01'"),
          {QStringLiteral("BE"), QStringLiteral("ZI Nord"), QStringLiteral("Bâtiment C"),
           QStringLiteral("69120"), QStringLiteral("VAULX"), QStringLiteral("XX"),
           QStringLiteral("04 78 00 00 00"), QStringLiteral("FR12345678901"), QStringLiteral("Flotte 12")});
    f.sql(QStringLiteral("UPDATE TCLI SET TCLI_ADR1 = 'Quai 4', TCLI_ADR2 = NULL, TCLI_Adr3 = NULL, "
                         "TCLI_CODP = '13002', TCLI_VILLE = 'MARSEILLE', TCLI_Pays = 'FR' "
                         "WHERE TCLI_Code = 'TRANS02'"));
    f.sql(QStringLiteral("DELETE FROM TPAYS"));
    f.sql(QStringLiteral("INSERT INTO TPAYS (TPAYS_CODE, TPAYS_LIBELLE) VALUES ('FR', 'FRANCE'), "
                         "('BE', 'BELGIQUE')"));
    f.sql(QStringLiteral("DELETE FROM TCLI_CONTACT WHERE TCLI_CONTACT_CODCLI = 'CARRO01'"));
    f.sql(QStringLiteral("INSERT INTO TCLI_CONTACT (TCLI_CONTACT_CODCLI, TCLI_CONTACT_Num, TCLI_CONTACT_NOM, "
                         "TCLI_CONTACT_Tel) VALUES ('CARRO01', 1, 'Paul Morel', '06 11 22 33 44')"));
    f.sql(QStringLiteral("DELETE FROM TAFF WHERE TAFF_Numaff = 'A0012'"));
    f.sql(QStringLiteral(
        "INSERT INTO TAFF (TAFF_Numaff, TAFF_STYPTRAV, TAFF_Cal) VALUES ('A0012', 'Isotherme', 'JD')"));
    f.sql(QStringLiteral("DELETE FROM TFAC WHERE TFAC_NumFact = 'FA0000050'"));
    f.sql(QStringLiteral(
              "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_NumAff, TFAC_RSFact, TFAC_ADRFact1, "
              "TFAC_ADRFact2, TFAC_ADRFact3, TFAC_CODPFact, TFAC_VilleFact) "
              "VALUES ('FA0000050', 'CARRO01', 'A0012', ?, ?, ?, ?, ?, ?)"),
          {QStringLiteral("Loueur Nord"), QStringLiteral("3 av. Foch"), QStringLiteral("  "),
           QStringLiteral("CS 200"), QStringLiteral("59000"), QStringLiteral("LILLE")});
}

// The invoice window's text boxes that the header reads, by name.
struct Formulaire {
    QWidget form;
    explicit Formulaire(const QString &numaff)
    {
        form.setObjectName(QStringLiteral("FFACGEN"));
        const QList<QPair<QString, QString>> boxes = {
            {QStringLiteral("CTX_FAC_NumFact"), QStringLiteral("FA0000050")},
            {QStringLiteral("CTX_FAC_DatFact"), QStringLiteral("18/12/2026")},
            {QStringLiteral("CTX_FAC_Numaff"), numaff},
            {QStringLiteral("CTX_AFFDATCREA"), QStringLiteral("02/11/2026")},
            {QStringLiteral("CTX_FAC_NumCmdCli"), QStringLiteral("CMD-77")}};
        for (const auto &[name, text] : boxes) {
            auto *box = new QLineEdit(text, &form);
            box->setObjectName(name);
        }
    }
};

struct Resultat {
    QString premiere, suivante, pieds, presse;
};

// Composes the header walk in the project's template, or in a copy whose first-page header lacks
// the bookmarks named in `sans` and holds those named in `vides` empty, as the shipped templates'.
Resultat composer(WordFamily &f, const QString &numaff, const QString &livre, const QString &contact,
                  bool twoPages, const QStringList &sans = {}, int lignesDetail = 0,
                  const QStringList &vides = {})
{
    QString modele = WordFamily::modeles() + QStringLiteral("FACGEN");
    if (!sans.isEmpty() || !vides.isEmpty()) {
        DocxBuilder b = modeleFacgen();
        for (const QString &name : sans)
            b.firstHeader.replace(QStringLiteral("w:name=\"%1\"").arg(name),
                                  QStringLiteral("w:name=\"SANS_%1\"").arg(name));
        for (const QString &name : vides)
            b.firstHeader.replace(
                QRegularExpression(QStringLiteral("(w:name=\"%1\"/>)<w:r>.*?</w:r>").arg(name)),
                QStringLiteral("\\1"));
        modele = f.dossier() + QStringLiteral("FACGEN");
        b.write(modele + QStringLiteral(".dotx"));
    }
    WordObject w;
    EXPECT_TRUE(office::appel_word(w, modele));
    if (twoPages) {
        Obj_Word().W_FinDocument(w);
        Obj_Word().W_Insertion(w, QStringLiteral("\fSeconde page"));
    }
    // Lines of description that overflow the first page without any break of their own.
    if (lignesDetail > 0 && Obj_Word().W_Existe_Signet(w, QStringLiteral("DETAIL"))) {
        QString lignes;
        for (int i = 1; i <= lignesDetail; ++i)
            lignes += QStringLiteral("Ligne de description %1\r").arg(i);
        Obj_Word().W_Insertion(w, lignes);
    }
    auto facture =
        core::ctx().Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TFAC WHERE TFAC_NumFact = ?"),
                                            {QStringLiteral("FA0000050")}, db::OpenMode::ReadOnly);
    EXPECT_FALSE(facture->eof());
    auto affaire = core::ctx().Db_Appli->openTable(QStringLiteral("TAFF"), db::OpenMode::ReadOnly);
    affaire->setIndex(QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(affaire->seek(QStringLiteral("="), {QStringLiteral("A0012")}));
    auto &tcli = *core::ctx().Rs_TCLI;
    EXPECT_TRUE(tcli.seek(QStringLiteral("="), {QStringLiteral("CARRO01")}));
    Formulaire form(numaff);
    invoicing::Trait_entete_fac_AutreQueCli(w, tcli, livre, contact, &form.form, *facture,
                                            numaff == QLatin1String("*") ? nullptr : affaire.get());
    EXPECT_EQ(tcli.text(QStringLiteral("TCLI_Code")), QStringLiteral("CARRO01"));
    EXPECT_EQ(w->activeDocument()->seekView(), word::SeekView::MainDocument);
    EXPECT_EQ(w->activeDocument()->selection().start(), 0);
    const QString out = f.dossier() + QStringLiteral("0000050.FAC");
    EXPECT_TRUE(Obj_Word().W_FichierEnregistrerSous(w, out));
    Resultat r;
    r.premiere = Xml(out, partieAvec(out, QStringLiteral("word/header"), QStringLiteral("Livré à "))).text();
    r.suivante =
        Xml(out, partieAvec(out, QStringLiteral("word/header"), QStringLiteral("Suite de la facture")))
            .text();
    for (const QString &part : partNames(out))
        if (part.startsWith(QStringLiteral("word/footer")))
            r.pieds += Xml(out, part).text() + QLatin1Char('|');
    r.presse = w->clipboardText();
    return r;
}

const QString enTete = QStringLiteral("FACTURE N° FA0000050 du 18/12/2026\n"
                                      "Client CARRO01 Affaire A0012 créée le 02/11/2026 Commande CMD-77\n");
const QString suivanteModele =
    QStringLiteral("FACTURE N° XXXX du XXXX\n"
                   "Client XXXX Affaire XXXX créée le XXXX Commande XXXX\n"
                   "Facturation RAISON SOCIALE / livraison XXXX\nSuite de la facture\n");

} // namespace

TEST(EnteteFactureAutre, OnePageFillsTheFirstHeaderAndTrimsTheFooter)
{
    WordFamily f;
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    donnees(f);
    const Resultat r =
        composer(f, QStringLiteral("A0012"), QStringLiteral("TRANS02"), QStringLiteral("Paul Morel"), false);
    // The blank second billing line takes no number; the town line has two blanks; the country
    // of the invoicing address is named; the delivery block is the job's customer's.
    EXPECT_EQ(r.premiere,
              enTete + QStringLiteral("Loueur Nord\n3 av. Foch\nCS 200\n59000  LILLE\nBELGIQUE\n"
                                      "adresse 5\n"
                                      "Contact Paul Morel Tél. 06 11 22 33 44 Standard 04 78 00 00 00\n"
                                      "Livré à Loueur Nord\nQuai 4 \n13002   MARSEILLE \nFRANCE\n"
                                      "livraison 4\nlivraison 5\n"
                                      "Infos Flotte 12 / XXXX TVA intra FR12345678901\n"
                                      "Travaux Isotherme Commercial JD\n"));
    EXPECT_EQ(r.suivante, suivanteModele);
    EXPECT_EQ(r.pieds.count(QStringLiteral("Document provisoire")), 1) << r.pieds.toStdString();
    EXPECT_EQ(r.presse, QStringLiteral("Document provisoire "));
    EXPECT_TRUE(f.takeMessages().isEmpty());
}

TEST(EnteteFactureAutre, TwoPagesTypeTheJobAndRepresentativeOnceAtEmptyBookmarks)
{
    WordFamily f;
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    donnees(f);
    for (bool twoPages : {false, true}) {
        SCOPED_TRACE(twoPages ? "two pages" : "one page");
        const Resultat r = composer(f, QStringLiteral("A0012"), {}, QStringLiteral("Paul Morel"), twoPages,
                                    {}, 0, {QStringLiteral("E_STYPTRAV"), QStringLiteral("E_CAL")});
        EXPECT_TRUE(r.premiere.contains(QStringLiteral("Travaux Isotherme Commercial JD\n")))
            << r.premiere.toStdString();
    }
}

TEST(EnteteFactureAutre, HeaderCases)
{
    struct Case {
        const char *name;
        QString sql; // run on the fixture first
        QString numaff, livre, contact;
        bool twoPages;
        QStringList sans;     // bookmarks the first header lacks
        QStringList contient; // parts of the first header
        QString suivante;     // the following pages' header, when checked
    };
    const QString A = QStringLiteral("A0012"), P = QStringLiteral("Paul Morel");
    const Case cases[] = {
        {"two pages: both headers, E_STYPTRAV and E_CAL filled once",
         {},
         A,
         {},
         P,
         true,
         {},
         {QStringLiteral("Travaux Isotherme Commercial JD\n")},
         enTete + QStringLiteral("Facturation Loueur Nord / livraison Loueur Nord\nSuite de la facture\n")},
        {"three billing lines, no second billing bookmark",
         QStringLiteral("UPDATE TFAC SET TFAC_ADRFact2 = 'Bât. 2' WHERE TFAC_NumFact = 'FA0000050'"),
         A,
         {},
         P,
         false,
         {QStringLiteral("ADR2_P1")},
         {QStringLiteral("Loueur Nord\n3 av. Foch\nadresse 2\nCS 200\n59000  LILLE\nBELGIQUE\n")},
         {}},
        {"no first delivery bookmark: no delivery line",
         {},
         A,
         {},
         P,
         false,
         {QStringLiteral("ADR1LIVR_P1")},
         {QStringLiteral(
             "Livré à Loueur Nord\nlivraison 1\nlivraison 2\nlivraison 3\nlivraison 4\nlivraison 5\n")},
         {}},
        {"same customer: the invoiced customer's main address, unknown country code",
         {},
         A,
         {},
         P,
         false,
         {},
         {QStringLiteral("Livré à Loueur Nord\nZI Nord \nBâtiment C \n69120   VAULX \nXX \nlivraison 5\n")},
         {}},
        {"unknown delivery customer: the invoiced customer's address",
         {},
         A,
         QStringLiteral("NOBODY"),
         P,
         false,
         {},
         {QStringLiteral("Livré à Loueur Nord\nZI Nord \nBâtiment C \n")},
         {}},
        {"unknown billing country: its code",
         QStringLiteral("UPDATE TCLI SET TCLI_PAYSFACT = 'ZZ' WHERE TCLI_Code = 'CARRO01'"),
         A,
         {},
         P,
         false,
         {},
         {QStringLiteral("59000  LILLE\nZZ\nadresse 5\n")},
         {}},
        {"blank billing country: no country line",
         QStringLiteral("UPDATE TCLI SET TCLI_PAYSFACT = ' ' WHERE TCLI_Code = 'CARRO01'"),
         A,
         {},
         P,
         false,
         {},
         {QStringLiteral("59000  LILLE\nadresse 4\nadresse 5\n")},
         {}},
        {"blank contact: the customer's phone",
         {},
         A,
         {},
         QStringLiteral("  "),
         false,
         {},
         {QStringLiteral("Contact XXXX Tél. 04 78 00 00 00 Standard 04 78 00 00 00\n")},
         {}},
        {"free fields: Null keeps the template, empty writes empty",
         QStringLiteral("UPDATE TCLI SET TCLI_USER1 = NULL, TCLI_USER2 = '' WHERE TCLI_Code = 'CARRO01'"),
         A,
         {},
         P,
         false,
         {},
         {QStringLiteral("Infos XXXX /  TVA intra")},
         {}},
        {"no job: NUMAFF, E_STYPTRAV and E_CAL keep the template",
         {},
         QStringLiteral("*"),
         {},
         P,
         false,
         {},
         {QStringLiteral("Affaire XXXX créée le 02/11/2026"),
          QStringLiteral("Travaux XXXX Commercial XXXX\n")},
         {}},
        {"no blank billing line, no invoicing country, no town: bookmarks in turn",
         QStringLiteral(
             "UPDATE TFAC SET TFAC_ADRFact2 = 'Bât. 2', TFAC_CODPFact = NULL, TFAC_VilleFact = NULL "
             "WHERE TFAC_NumFact = 'FA0000050'; UPDATE TCLI SET TCLI_PAYSFACT = NULL "
             "WHERE TCLI_Code = 'CARRO01'"),
         A,
         {},
         P,
         false,
         {},
         {QStringLiteral("3 av. Foch\nBât. 2\nCS 200\n  \nadresse 5\n")},
         {}},
    };
    WordFamily f;
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        donnees(f);
        for (const QString &statement : c.sql.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            f.sql(statement);
        const Resultat r = composer(f, c.numaff, c.livre, c.contact, c.twoPages, c.sans);
        for (const QString &part : c.contient)
            EXPECT_TRUE(r.premiere.contains(part)) << r.premiere.toStdString();
        EXPECT_EQ(r.suivante, c.suivante.isEmpty() ? suivanteModele : c.suivante);
        EXPECT_EQ(r.pieds.count(QStringLiteral("Document provisoire")), 1);
        EXPECT_TRUE(f.takeMessages().isEmpty());
    }
}

TEST(EnteteFactureAutre, FailingReadIsReportedAndTheWalkGoesOn)
{
    WordFamily f;
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    donnees(f);
    // Neither the contacts nor the countries can be read.
    f.sql(QStringLiteral("DROP TABLE TCLI_CONTACT"));
    f.sql(QStringLiteral("DROP TABLE TPAYS"));
    const Resultat r =
        composer(f, QStringLiteral("A0012"), QStringLiteral("TRANS02"), QStringLiteral("Paul Morel"), false);
    const QStringList messages = f.takeMessages();
    ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('\n')).toStdString();
    for (const QString &m : messages)
        EXPECT_TRUE(m.startsWith(QStringLiteral("Compo adresse: "))) << m.toStdString();
    // The phone keeps the template's text, a country line shows its code, the rest is written.
    EXPECT_TRUE(r.premiere.contains(QStringLiteral("59000  LILLE\nBE\n")));
    EXPECT_TRUE(r.premiere.contains(QStringLiteral("Tél. XXXX Standard 04 78 00 00 00\n")));
    EXPECT_TRUE(r.premiere.contains(QStringLiteral("13002   MARSEILLE \nFR \n")));
    EXPECT_TRUE(r.premiere.endsWith(QStringLiteral("Travaux Isotherme Commercial JD\n")));
    EXPECT_TRUE(r.premiere.startsWith(enTete));
}

TEST(EnteteFactureAutre, PageCountByTheLayout)
{
    REQUIRE_OFFICE();
    WordFamily f;
    WordFamily::miseEnPage(true);
    donnees(f);
    // Sixty lines make a second page for the word processor's layout: both headers are filled.
    Resultat r = composer(f, QStringLiteral("A0012"), QString(), QStringLiteral("Paul Morel"), false, {}, 60);
    EXPECT_EQ(r.suivante, enTete + QStringLiteral("Facturation Loueur Nord / livraison Loueur Nord\n"
                                                  "Suite de la facture\n"));
    EXPECT_TRUE(r.premiere.startsWith(enTete + QStringLiteral("Loueur Nord\n")));
    // Three lines stay on one page.
    r = composer(f, QStringLiteral("A0012"), QString(), QStringLiteral("Paul Morel"), false, {}, 3);
    EXPECT_EQ(r.suivante, suivanteModele);
    EXPECT_TRUE(f.takeMessages().isEmpty());
}
