// The commercial text of a quote carried into an invoice with its formatting.

#include "office/appelword.h"
#include "office/textedevis.h"
#include "wordfixture.h"

#include <QFile>

using namespace wordtest;
using office::Obj_Word;
using office::WordObject;

namespace {

QByteArray contenu(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A quote of the quotes module: its number, the start mark, the commercial text (bold and
// italic words), an amount in a table, the currency on a line, then either the end mark or a
// second section.
QString devis(const QString &path, bool finTexte)
{
    DocxBuilder b;
    b.body = p(r("DEVIS N° ") + bm(QStringLiteral("NUMDEV"), r("DEV00012345"))) + p(r("Madame, Monsieur,")) +
             p(bm(QStringLiteral("DEBTEXTE"), r("Nous vous proposons :"))) +
             p(r("Carrosserie ") + r("isotherme", QStringLiteral("<w:b/>")) + r(" sur châssis 19 t")) +
             tbl({tr({tc(r("Montant brut")), tc(p(bm(QStringLiteral("SMTBRUT"), r("10 000,00"))))})}, 2) +
             p(r("Groupe froid ") + r("bi-température", QStringLiteral("<w:i/>"))) +
             p(r("Devise : ") + bm(QStringLiteral("DEVISE"), r("EUR")));
    if (finTexte)
        b.body += p(bm(QStringLiteral("FINTEXTE"), r("Conditions générales"))) + p(r("Signature"));
    else
        b.body += p(r("Délai 6 semaines"), QStringLiteral("<w:sectPr/>")) + p(r("Annexe technique"));
    b.write(path);
    return path;
}

} // namespace

TEST(TexteDevis, QuoteTextCarriedWithItsFormatting)
{
    for (const bool finTexte : {true, false}) {
        SCOPED_TRACE(finTexte ? "end mark" : "two sections");
        WordFamily f;
        const QString quote = devis(f.dossier() + QStringLiteral("00012345.DEV"), finTexte);
        const QByteArray before = contenu(quote);
        WordObject w;
        ASSERT_TRUE(office::appel_word(w, WordFamily::modeles() + QStringLiteral("FACGEN")));
        word::Document *invoice = w->activeDocument();
        ASSERT_TRUE(Obj_Word().W_Existe_Signet(w, QStringLiteral("DETAIL")));
        const int start = invoice->selection().start(), end = invoice->selection().end();

        const QString text = office::Charger_Texte_Devis(w, quote);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Carrosserie isotherme sur châssis 19 t\r")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Groupe froid bi-température")));
        for (const char *gone :
             {"Nous vous proposons", "Montant brut", "10 000", "EUR", "Conditions", "Annexe"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(gone))) << gone;
        EXPECT_EQ(w->documents().size(), 1);
        EXPECT_EQ(w->activeDocument(), invoice);
        EXPECT_EQ(invoice->selection().start(), start);
        EXPECT_EQ(invoice->selection().end(), end);
        EXPECT_EQ(contenu(quote), before);

        invoice->selection().range().paste();
        const QString out = f.dossier() + QStringLiteral("0000042.FAC");
        ASSERT_TRUE(Obj_Word().W_FichierEnregistrerSous(w, out));
        const Xml xml(out, QStringLiteral("word/document.xml"));
        EXPECT_TRUE(xml.text().contains(
            QStringLiteral("Carrosserie isotherme sur châssis 19 t\nGroupe froid bi-température")))
            << xml.text().toStdString();
        EXPECT_FALSE(xml.text().contains(QStringLiteral("Description des travaux")));
        EXPECT_EQ(Xml::textOf(xml.node("//w:r[w:rPr/w:b and w:t='isotherme']")), QStringLiteral("isotherme"));
        EXPECT_EQ(Xml::textOf(xml.node("//w:r[w:rPr/w:i]")), QStringLiteral("bi-température"));
        EXPECT_TRUE(f.takeMessages().isEmpty());
    }
}

TEST(TexteDevis, QuoteMissingOrUnreadableLeavesTheInvoiceAlone)
{
    WordFamily f;
    QFile broken(f.dossier() + QStringLiteral("00099999.DEV"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("PK\x03\x04 ce n'est pas un devis");
    broken.close();
    WordObject w;
    ASSERT_TRUE(office::appel_word(w, WordFamily::modeles() + QStringLiteral("FACGEN")));
    word::Document *invoice = w->activeDocument();
    Obj_Word().W_Existe_Signet(w, QStringLiteral("DETAIL"));
    const QString before = invoice->content().text();
    const int start = invoice->selection().start();

    EXPECT_EQ(office::Charger_Texte_Devis(w, f.dossier() + QStringLiteral("absent.DEV")), QString());
    EXPECT_TRUE(f.takeMessages().isEmpty());
    EXPECT_EQ(office::Charger_Texte_Devis(w, broken.fileName()), QString());
    const QStringList messages = f.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Erreur Word (FichierOuvrir) : ")))
        << messages.first().toStdString();
    EXPECT_EQ(invoice->content().text(), before);
    EXPECT_EQ(invoice->selection().start(), start);
    EXPECT_EQ(w->documents().size(), 1);
    EXPECT_FALSE(w->hasClipboard());
}
