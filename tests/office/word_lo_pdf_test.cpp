// What needs LibreOffice: the PDF of an invoice, and page answers from the layout.

#include "office/appelword.h"
#include "office/pdfmail.h"
#include "reference/entetefac.h"
#include "wordfixture.h"

#include "db/recordset.h"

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
