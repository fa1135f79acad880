// Page headers of an invoice: identity, invoicing and delivery addresses, contact and phones.

#include "forms/boundwidgets.h"
#include "office/appelword.h"
#include "reference/entetefac.h"
#include "wordfixture.h"
#include "wordtemplates.h"

#include "core/reglages.h"
#include "db/recordset.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

using namespace wordtest;
using office::Obj_Word;
using office::WordObject;

namespace {

// The customers, contacts, countries and job the headers read.
void donnees(WordFamily &f)
{
    f.sql(QStringLiteral(
              "UPDATE TCLI SET TCLI_RSFact = ?, TCLI_ADRFACT1 = ?, TCLI_ADRFACT2 = ?, TCLI_ADRFACT3 = ?, "
              "TCLI_CODPFACT = ?, TCLI_VILLEFACT = ?, TCLI_PAYSFACT = ?, TCLI_ADR1 = ?, TCLI_ADR2 = NULL, "
              "TCLI_Adr3 = ?, TCLI_CODP = ?, TCLI_VILLE = ?, TCLI_Pays = ?, TCLI_TEL = ?, TCLI_FAX = ?, "
              "TCLI_TVAINTRA = ?, TCLI_USER1 = ?, TCLI_USER2 = NULL WHERE TCLI_Code = 'CARRO01'"),
          {QStringLiteral("Carrosserie Martin SARL"), QStringLiteral("12 rue des Forges"),
           QStringLiteral("  "), QStringLiteral("BP 45"), QStringLiteral("69001"), QStringLiteral("LYON"),
           QStringLiteral("FR"), QStringLiteral("ZI Nord"), QStringLiteral("Bâtiment C"),
           QStringLiteral("69120"), QStringLiteral("VAULX"), QStringLiteral("XX"),
           QStringLiteral("04 78 00 00 00"), QStringLiteral("04 78 00 00 01"),
           QStringLiteral("FR12345678901"), QStringLiteral("Flotte 12")});
    f.sql(
        QStringLiteral("UPDATE TCLI SET TCLI_ADR1 = 'Quai 4', TCLI_CODP = '13002', TCLI_VILLE = 'MARSEILLE', "
                       "TCLI_Pays = 'FR' WHERE TCLI_Code = 'TRANS02'"));
    f.sql(QStringLiteral("INSERT INTO TPAYS (TPAYS_CODE, TPAYS_LIBELLE) VALUES ('FR', 'FRANCE')"));
    const QVariantList contacts[] = {
        {1, QStringLiteral("Anne Roy"), QStringLiteral("  "), QStringLiteral("04 78 99")},
        {2, QStringLiteral("Paul Morel"), QStringLiteral("06 11 22 33 44"), QVariant()}};
    for (const QVariantList &c : contacts)
        f.sql(QStringLiteral(
                  "INSERT INTO TCLI_CONTACT (TCLI_CONTACT_CODCLI, TCLI_CONTACT_Num, TCLI_CONTACT_NOM, "
                  "TCLI_CONTACT_Tel, TCLI_CONTACT_Fax) VALUES ('CARRO01', ?, ?, ?, ?)"),
              c);
    f.sql(QStringLiteral(
        "INSERT INTO TAFF (TAFF_Numaff, TAFF_STYPTRAV, TAFF_Cal) VALUES ('A0012', 'Isotherme', 'JD')"));
}

// The invoice form's text boxes that the header reads, by name.
struct Formulaire {
    QWidget form;
    explicit Formulaire(const QStringList &without = {}, const QString &numaff = QStringLiteral("A0012"))
    {
        form.setObjectName(QStringLiteral("FFACGEN"));
        const QList<QPair<QString, QString>> boxes = {
            {QStringLiteral("CTX_FAC_NumFact"), QStringLiteral("FA0000042")},
            {QStringLiteral("CTX_FAC_DatFact"), QStringLiteral("18/12/2026")},
            {QStringLiteral("CTX_FAC_Numaff"), numaff},
            {QStringLiteral("CTX_AFFDATCREA"), QStringLiteral("02/11/2026")},
            {QStringLiteral("CTX_FAC_CAL"), QStringLiteral("ZZ")}};
        for (const auto &[name, text] : boxes) {
            if (without.contains(name))
                continue;
            auto *box = new QLineEdit(text, &form);
            box->setObjectName(name);
        }
        auto *order = new forms::TextBox(&form); // Null: its bookmark keeps the template's text
        order->setObjectName(QStringLiteral("CTX_FAC_NumCmdCli"));
    }
};

struct Resultat {
    QString premiere, suivante, piedPremiere, piedSuivant, presse;
};

// The project's template, or a copy whose job and sales representative bookmarks are empty, as
// the shipped templates' are.
Resultat composer(WordFamily &f, Formulaire &form, const QString &livre, const QString &contact,
                  bool twoPages, bool signetsVides = false)
{
    QString modele = WordFamily::modeles() + QStringLiteral("FACGEN");
    if (signetsVides) {
        DocxBuilder b = modeleFacgen();
        static const QRegularExpression plein(
            QStringLiteral("(w:name=\"(E_STYPTRAV|E_CAL)\"/>)<w:r>.*?</w:r>"));
        b.firstHeader.replace(plein, QStringLiteral("\\1"));
        modele = f.dossier() + QStringLiteral("FACGEN");
        b.write(modele + QStringLiteral(".dotx"));
    }
    WordObject w;
    EXPECT_TRUE(office::appel_word(w, modele));
    if (twoPages) {
        Obj_Word().W_FinDocument(w);
        Obj_Word().W_Insertion(w, QStringLiteral("\fSeconde page"));
    }
    auto &tcli = *core::ctx().Rs_TCLI;
    EXPECT_TRUE(tcli.seek(QStringLiteral("="), {QStringLiteral("CARRO01")}));
    reference::Trait_entete_fac(w, tcli, livre, contact, &form.form);
    EXPECT_EQ(tcli.text(QStringLiteral("TCLI_Code")), QStringLiteral("CARRO01"));
    EXPECT_EQ(w->activeDocument()->seekView(), word::SeekView::MainDocument);
    EXPECT_EQ(w->activeDocument()->selection().start(), 0);
    const QString out = f.dossier() + QStringLiteral("0000042.FAC");
    EXPECT_TRUE(Obj_Word().W_FichierEnregistrerSous(w, out));
    Resultat r;
    r.premiere = Xml(out, partieAvec(out, QStringLiteral("word/header"), QStringLiteral("Livré à"))).text();
    r.suivante =
        Xml(out, partieAvec(out, QStringLiteral("word/header"), QStringLiteral("Suite de la facture")))
            .text();
    const QStringList footers = [&] {
        QStringList l;
        for (const QString &part : partNames(out))
            if (part.startsWith(QStringLiteral("word/footer")))
                l << Xml(out, part).text();
        return l;
    }();
    r.piedPremiere = footers.join(QStringLiteral("|"));
    r.presse = w->clipboardText();
    return r;
}

const QString enteteSuivanteVide =
    QStringLiteral("FACTURE N° XXXX du XXXX\nClient XXXX Affaire XXXX créée le XXXX "
                   "Commande XXXX\nFacturation RAISON SOCIALE / livraison XXXX\nSuite de la facture\n");

} // namespace

TEST(EnteteFacture, OnePageFillsTheFirstPageHeaderOnly)
{
    WordFamily f;
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    donnees(f);
    Formulaire form;
    const Resultat r = composer(f, form, QStringLiteral("TRANS02"), QStringLiteral("Paul Morel"), false);
    EXPECT_EQ(r.premiere, QStringLiteral("FACTURE N° FA0000042 du 18/12/2026\n"
                                         "Client CARRO01 Affaire A0012 créée le 02/11/2026 Commande XXXX\n"
                                         "Carrosserie Martin SARL\n"
                                         "12 rue des Forges\nBP 45\n69001   LYON\nFRANCE\nadresse 5\n"
                                         "Contact Paul Morel Tél. 06 11 22 33 44 Standard 04 78 00 00 00\n"
                                         "Livré à Transports Lefèvre & Fils\n"
                                         "Quai 4 \n13002   MARSEILLE \nFRANCE\nlivraison 4\nlivraison 5\n"
                                         "Infos Flotte 12 / XXXX TVA intra FR12345678901\n"
                                         "Travaux Isotherme Commercial JD\n"));
    EXPECT_EQ(r.suivante, enteteSuivanteVide);
    // The last page's footer, the first one here, loses its first 20 characters.
    EXPECT_TRUE(r.piedPremiere.contains(QStringLiteral("|VOLSKAR - conditions générales au verso\n")) ||
                r.piedPremiere.startsWith(QStringLiteral("VOLSKAR - conditions générales au verso\n")))
        << r.piedPremiere.toStdString();
    EXPECT_EQ(r.presse, QStringLiteral("Document provisoire "));
    EXPECT_TRUE(f.takeMessages().isEmpty());
}

TEST(EnteteFacture, TwoPagesFillBothHeadersAndDeliveryDefaultsToTheCustomer)
{
    WordFamily f;
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    donnees(f);
    Formulaire form;
    // An unknown delivered customer: the delivery block is the invoiced customer's, whose
    // country code has no label. A contact without a phone of his own: the customer's.
    const Resultat r = composer(f, form, QStringLiteral("NOBODY"), QStringLiteral("Anne Roy"), true);
    EXPECT_TRUE(r.premiere.contains(QStringLiteral("Contact Anne Roy Tél. 04 78 00 00 00 Standard")));
    EXPECT_TRUE(r.premiere.contains(QStringLiteral("Livré à Carrosserie Martin SARL\nZI Nord \nBâtiment C \n"
                                                   "69120   VAULX \nXX \n")))
        << r.premiere.toStdString();
    EXPECT_EQ(r.suivante,
              QStringLiteral("FACTURE N° FA0000042 du 18/12/2026\n"
                             "Client CARRO01 Affaire A0012 créée le 02/11/2026 Commande XXXX\n"
                             "Facturation Carrosserie Martin SARL / livraison Carrosserie Martin SARL\n"
                             "Suite de la facture\n"));
    // The footer of the last page (the following pages' one) is cut, the first page's is not.
    EXPECT_EQ(r.piedPremiere.count(QStringLiteral("Document provisoire")), 1) << r.piedPremiere.toStdString();
}

TEST(EnteteFacture, TwoPagesTypeTheJobAndRepresentativeOnceAtEmptyBookmarks)
{
    WordFamily f;
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    donnees(f);
    for (bool twoPages : {false, true}) {
        SCOPED_TRACE(twoPages ? "two pages" : "one page");
        Formulaire form;
        const Resultat r = composer(f, form, QString(), QString(), twoPages, true);
        EXPECT_TRUE(r.premiere.contains(QStringLiteral("Travaux Isotherme Commercial JD\n")))
            << r.premiere.toStdString();
    }
}

TEST(EnteteFacture, SalesRepresentativeAndJobRules)
{
    struct Case {
        const char *name;
        QStringList without;
        QString numaff;
        const char *expected;  // the line of the job and sales representative
        const char *jobInHead; // what "Affaire" shows
    };
    const Case cases[] = {
        {"job found", {}, QStringLiteral("A0012"), "Travaux Isotherme Commercial JD", "A0012"},
        {"job unknown", {}, QStringLiteral("B0001"), "Travaux XXXX Commercial XXXX", "B0001"},
        {"direct sale", {}, QStringLiteral("*"), "Travaux XXXX Commercial ZZ", "XXXX"},
        {"no job box", {QStringLiteral("CTX_FAC_Numaff")}, QString(), "Travaux XXXX Commercial ZZ", "XXXX"},
        {"no job, no representative box",
         {QStringLiteral("CTX_FAC_Numaff"), QStringLiteral("CTX_FAC_CAL")},
         QString(),
         "Travaux XXXX Commercial \n",
         "XXXX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WordFamily f;
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        donnees(f);
        Formulaire form(c.without, c.numaff);
        const Resultat r = composer(f, form, QString(), QString(), false);
        EXPECT_TRUE(r.premiere.contains(QString::fromUtf8(c.expected))) << r.premiere.toStdString();
        EXPECT_TRUE(r.premiere.contains(QStringLiteral("Affaire ") + QString::fromUtf8(c.jobInHead) +
                                        QLatin1Char(' ')));
        EXPECT_TRUE(r.premiere.contains(QStringLiteral("Contact XXXX Tél. 04 78 00 00 00")));
        EXPECT_TRUE(f.takeMessages().isEmpty());
    }
}

TEST(EnteteFacture, MissingTextBoxStopsThatHeaderWithTheTrapMessage)
{
    WordFamily f;
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    donnees(f);
    Formulaire form({QStringLiteral("CTX_FAC_NumFact")});
    const Resultat r = composer(f, form, QString(), QString(), false);
    EXPECT_EQ(f.takeMessages(),
              QStringList{QStringLiteral(
                  "Proc. APPLI/compo_entete_fac : Le contrôle 'CTX_FAC_NumFact' est introuvable (730)")});
    // The address came first; the identity stops at the number.
    EXPECT_TRUE(r.premiere.startsWith(QStringLiteral("FACTURE N° XXXX du XXXX\nClient XXXX")));
    EXPECT_TRUE(r.premiere.contains(QStringLiteral("Carrosserie Martin SARL\n12 rue des Forges")));
}

TEST(EnteteFacture, ContactPhone)
{
    WordFamily f;
    donnees(f);
    auto &tcli = *core::ctx().Rs_TCLI;
    ASSERT_TRUE(tcli.seek(QStringLiteral("="), {QStringLiteral("CARRO01")}));
    const struct {
        const char *contact, *phone, *fax;
    } cases[] = {{"Paul Morel", "06 11 22 33 44", "04 78 00 00 01"},
                 {"Anne Roy", "04 78 00 00 00", "04 78 99"},
                 {"paul morel", "04 78 00 00 00", "04 78 00 00 01"}, // the name compares exactly
                 {"Inconnu", "04 78 00 00 00", "04 78 00 00 01"},
                 {"", "04 78 00 00 00", "04 78 00 00 01"}};
    for (const auto &c : cases) {
        QString phone, fax;
        reference::Tel_Contact(tcli, QString::fromUtf8(c.contact), phone, fax);
        EXPECT_EQ(phone, QString::fromUtf8(c.phone)) << c.contact;
        EXPECT_EQ(fax, QString::fromUtf8(c.fax)) << c.contact;
    }
}

TEST(EnteteFacture, InvoiceTableOpenedOnce)
{
    WordFamily f;
    f.sql(QStringLiteral("DROP TABLE TFAC"));
    EXPECT_FALSE(reference::ouvre_fac());
    const QStringList messages = f.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Proc. APPLI/ouvre_fac (TFAC) : ")))
        << messages.first().toStdString();
    EXPECT_EQ(reference::Rs_TFAC(), nullptr);
    f.sql(QStringLiteral("CREATE TABLE TFAC (TFAC_NumFact TEXT PRIMARY KEY, TFAC_CodCli TEXT)"));
    EXPECT_TRUE(reference::ouvre_fac());
    db::Recordset *rs = reference::Rs_TFAC();
    ASSERT_NE(rs, nullptr);
    EXPECT_TRUE(reference::ouvre_fac());
    EXPECT_EQ(reference::Rs_TFAC(), rs);
    EXPECT_EQ(rs->index(), QStringLiteral("PrimaryKey"));
}
