// New mail messages handed to the mail client: one attachment, several, none.

#include "office/pdfmail.h"
#include "wordfixture.h"

#include "core/reglages.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString dernierMessage(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Time);
    if (names.isEmpty())
        return {};
    QFile f(folder + names.first());
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

QString piece(const QString &folder, const QString &name)
{
    QFile f(folder + name);
    f.open(QIODevice::WriteOnly);
    f.write("%PDF-1.4 " + name.toUtf8());
    return f.fileName();
}

} // namespace

TEST(EnvoiMail, OneDocumentAttached)
{
    WordFamily f;
    const QString pdf = piece(f.dossier(), QStringLiteral("0000042.PDF"));
    office::Envoi_mail(pdf, QStringLiteral("Facture n° FA0000042"), QStringLiteral("compta@martin.example"));
    EXPECT_TRUE(f.takeMessages().isEmpty());
    const QString eml = dernierMessage(f.brouillons());
    EXPECT_TRUE(eml.contains(QStringLiteral("X-Unsent: 1")));
    EXPECT_TRUE(eml.contains(QStringLiteral("To: compta@martin.example")));
    EXPECT_TRUE(eml.contains(QStringLiteral("Subject: =?UTF-8?"))); // "n°" is not ASCII
    EXPECT_TRUE(eml.contains(QStringLiteral("filename=\"0000042.PDF\""))) << eml.toStdString();

    // An attachment that cannot be read: the message says so and nothing is opened.
    QDir(f.brouillons()).removeRecursively();
    office::Envoi_mail(f.dossier() + QStringLiteral("absent.PDF"), QStringLiteral("Facture"), QString());
    const QStringList messages = f.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Envoi mail: ")))
        << messages.first().toStdString();
    EXPECT_TRUE(dernierMessage(f.brouillons()).isEmpty());
}

TEST(EnvoiMail, SeveralDocumentsAndNone)
{
    WordFamily f;
    // Entries 0 to 2 are read (one empty), the spare last one is not.
    const QStringList paths = {piece(f.dossier(), QStringLiteral("A.PDF")), QString(),
                               piece(f.dossier(), QStringLiteral("C.PDF")),
                               piece(f.dossier(), QStringLiteral("D.PDF"))};
    office::Envoi_mail_multi(paths, QStringLiteral("Factures "), QStringLiteral("compta@martin.example"));
    QString eml = dernierMessage(f.brouillons());
    EXPECT_TRUE(eml.contains(QStringLiteral("filename=\"A.PDF\"")));
    EXPECT_TRUE(eml.contains(QStringLiteral("filename=\"C.PDF\"")));
    EXPECT_FALSE(eml.contains(QStringLiteral("D.PDF")));
    EXPECT_LT(eml.indexOf(QStringLiteral("A.PDF")), eml.indexOf(QStringLiteral("C.PDF")));

    QDir(f.brouillons()).removeRecursively();
    office::Envoi_mail_cli(QString(), QString());
    eml = dernierMessage(f.brouillons());
    EXPECT_TRUE(eml.contains(QStringLiteral("X-Unsent: 1")));
    EXPECT_FALSE(eml.contains(QStringLiteral("To:")));
    EXPECT_FALSE(eml.contains(QStringLiteral("filename=")));
    EXPECT_TRUE(f.takeMessages().isEmpty());
}

TEST(EnvoiMail, PdfExportFailureIsReported)
{
    WordFamily f;
    core::setReglage(QString::fromLatin1(office::cleLibreOffice),
                     QString(f.dossier() + QStringLiteral("pas-de-soffice")));
    office::WordObject w;
    ASSERT_TRUE(office::Obj_Word().W_CreationObjet(w));
    ASSERT_TRUE(office::Obj_Word().W_FichierNouveau(w));
    const QString fac = f.dossier() + QStringLiteral("0000042.FAC");
    ASSERT_TRUE(office::Obj_Word().W_FichierEnregistrerSous(w, fac));
    office::WordObject pdfWord;
    office::Generer_PDF(pdfWord, fac);
    const QStringList messages = f.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Generer PDF : ")))
        << messages.first().toStdString();
    EXPECT_TRUE(messages.first().endsWith(QStringLiteral(" (5097)"))) << messages.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.dossier() + QStringLiteral("0000042.PDF")));
    EXPECT_TRUE(pdfWord->ended());
    EXPECT_EQ(office::cheminPdf(QStringLiteral("/d/DOC.FAC/0000042.FAC")),
              QStringLiteral("/d/DOC.FAC/0000042.PDF"));
    EXPECT_EQ(office::cheminPdf(QStringLiteral("/d/0000042.doc")), QStringLiteral("/d/0000042.doc.PDF"));
}
