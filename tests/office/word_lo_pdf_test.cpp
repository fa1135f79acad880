// What needs LibreOffice: the PDF of an invoice, and page answers from the layout.

#include "office/appelword.h"
#include "office/pdfmail.h"
#include "reference/entetefac.h"
#include "wordfixture.h"

#include "db/recordset.h"
#include "word/libreoffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>

using namespace wordtest;
using office::Obj_Word;
using office::WordObject;

namespace {

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(WordLibreOffice, InvoicePdfBesideItsDocument)
{
    REQUIRE_OFFICE();
    REQUIRE_PDFTOTEXT();
    WordFamily f;
    f.montrer();
    WordObject w;
    ASSERT_TRUE(office::appel_word(w, WordFamily::modeles() + QStringLiteral("FACGEN")));
    Obj_Word().Remplir_Signet(w, QStringLiteral("RESUME"), QStringLiteral("Caisse frigorifique 20 m3"));
    Obj_Word().Remplir_Signet(w, QStringLiteral("STTC"), QStringLiteral("1 255,80"));
    const QString fac = f.dossier() + QStringLiteral("0000042.FAC");
    ASSERT_TRUE(Obj_Word().W_FichierEnregistrerSous(w, fac));

    WordObject pdfWord;
    office::Generer_PDF(pdfWord, fac);
    EXPECT_TRUE(f.takeMessages().isEmpty());
    const QString pdf = f.dossier() + QStringLiteral("0000042.PDF");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Caisse frigorifique 20 m3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total TTC 1 255,80")));
    EXPECT_TRUE(text.contains(QStringLiteral("FACTURE N° XXXX"))); // the header is printed
    // Opened in the viewer; the Word application made for it has ended.
    EXPECT_TRUE(WordFamily::attendreFichier(f.montres() + QStringLiteral("0000042.PDF")));
    ASSERT_TRUE(pdfWord);
    EXPECT_TRUE(pdfWord->ended());

    // The PDF mailed.
    office::Envoi_mail(pdf, QStringLiteral("Facture FA0000042"), QStringLiteral("compta@martin.example"));
    const QStringList drafts = QDir(f.brouillons()).entryList({QStringLiteral("*.eml")});
    ASSERT_EQ(drafts.size(), 1);
    QFile eml(f.brouillons() + drafts.first());
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(eml.readAll().contains("filename=\"0000042.PDF\""));
}

TEST(WordLibreOffice, PageCountFollowsTheLayout)
{
    REQUIRE_OFFICE();
    WordFamily f;
    WordObject w;
    ASSERT_TRUE(office::appel_word(w, WordFamily::modeles() + QStringLiteral("FACGEN")));
    // Sixty lines overflow the first page without any break of their own.
    Obj_Word().W_Existe_Signet(w, QStringLiteral("DETAIL"));
    QString lines;
    for (int i = 1; i <= 60; ++i)
        lines += QStringLiteral("Ligne de description %1\r").arg(i);
    Obj_Word().W_Insertion(w, lines);
    WordFamily::miseEnPage(false);
    EXPECT_EQ(Obj_Word().W_SelInfo(w, 4).toInt(), 1);
    WordFamily::miseEnPage(true);
    EXPECT_GE(Obj_Word().W_SelInfo(w, 4).toInt(), 2);

    // So the header fill visits the following pages' header too.
    QWidget form;
    for (const auto &[name, text] :
         {std::pair{"CTX_FAC_NumFact", "FA0000043"}, {"CTX_FAC_DatFact", "19/12/2026"}}) {
        auto *box = new QLineEdit(QString::fromLatin1(text), &form);
        box->setObjectName(QString::fromLatin1(name));
    }
    auto &tcli = *core::ctx().Rs_TCLI;
    ASSERT_TRUE(tcli.seek(QStringLiteral("="), {QStringLiteral("CARRO01")}));
    reference::Trait_entete_fac(w, tcli, QString(), QString(), &form);
    const QString out = f.dossier() + QStringLiteral("0000043.FAC");
    ASSERT_TRUE(Obj_Word().W_FichierEnregistrerSous(w, out));
    EXPECT_TRUE(
        Xml(out, partieAvec(out, QStringLiteral("word/header"), QStringLiteral("Suite de la facture")))
            .text()
            .startsWith(QStringLiteral("FACTURE N° FA0000043 du 19/12/2026")));
    EXPECT_TRUE(f.takeMessages().isEmpty());
}

// The shipped templates' detail tables through LibreOffice: each column of figures holds, whole
// on one line, the largest amount its pattern prints, the invoice's net amount in the subtotal
// rows' bold 11 points too; whatever sans-serif the machine prints Arial in.
TEST(WordLibreOffice, ShippedDetailTablesHoldTheirLargestAmountsOnOneLine)
{
    REQUIRE_OFFICE();
    REQUIRE_PDFTOTEXT();
    struct Case {
        const char *modele;
        QList<std::pair<const char *, const char *>> montants;
        const char *sousTotal; // the bookmark typed in bold 11 points, or none
    };
    const QList<Case> cases = {
        {"FACGEN",
         {{"PUBRUT", "9 999 999.99"},
          {"PUNET", "8 888 888.88"},
          {"MTNET", "99 999 999.99"},
          {"MTBRUT", "88 888 888.88"},
          {"MTREM", "7 777 777.77"}},
         "MTNET"},
        {"FACGENSimple", {{"MTNET", "99 999 999.99"}}, "MTNET"},
        {"FACGENMult",
         {{"MTHT", "99 999 999.99"},
          {"MTTVA", "88 888 888.88"},
          {"MTTTC", "77 777 777.77"},
          {"DATFACTDET", "28/12/2024"},
          {"DATREGLDET", "31/12/2024"}},
         nullptr},
        {"BLIVRAIS",
         {{"PUBRUT", "9 999 999.99"}, {"PUNET", "8 888 888.88"}, {"MTNET", "99 999 999.99"}},
         nullptr},
        {"BLIVRSM",
         {{"PUBRUT", "9 999 999.99"}, {"PUNET", "8 888 888.88"}, {"MTNET", "99 999 999.99"}},
         nullptr},
    };
    WordFamily f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modele);
        WordObject w;
        ASSERT_TRUE(office::appel_word(w, QStringLiteral(VOLSKAR_SOURCE_DIR "/templates/word/") +
                                              QString::fromLatin1(c.modele)));
        for (const auto &[signet, montant] : c.montants) {
            const QString nom = QString::fromLatin1(signet);
            if (c.sousTotal && nom == QLatin1String(c.sousTotal)) {
                ASSERT_TRUE(Obj_Word().W_Existe_Signet(w, nom));
                Obj_Word().W_FormatCaracteres(w, 11, {}, {}, 1);
                Obj_Word().W_Insertion(w, QString::fromLatin1(montant));
            } else {
                ASSERT_TRUE(Obj_Word().Remplir_Signet(w, nom, QString::fromLatin1(montant))) << signet;
            }
        }
        const QString doc = f.dossier() + QString::fromLatin1(c.modele) + QStringLiteral(".docx");
        ASSERT_TRUE(Obj_Word().W_FichierEnregistrerSous(w, doc));
        const QString pdf = f.dossier() + QString::fromLatin1(c.modele) + QStringLiteral(".pdf");
        QString erreur;
        ASSERT_TRUE(word::LibreOffice().exportPdf(doc, pdf, &erreur)) << erreur.toStdString();
        const QString text = pdfText(pdf);
        for (const auto &[signet, montant] : c.montants)
            EXPECT_TRUE(text.contains(QString::fromLatin1(montant))) << signet << "\n" << text.toStdString();
    }
    EXPECT_TRUE(f.takeMessages().isEmpty());
}
