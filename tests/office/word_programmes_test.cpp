// The programs that show the user a document, a workbook or a PDF: by default LibreOffice in the
// module that suits the file, whatever the file's extension; the installation's settings replace
// them.

#include "core/reglages.h"
#include "excel/excelerror.h"
#include "excel/spreadsheetprogram.h"
#include "familyfixture.h"
#include "office/gword.h"
#include "office/pdfmail.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A folder put first on PATH, holding a "soffice" and an "autre" that write the name they were
// started under and their arguments, one a line, into "<name>.lance" of the folder, then end.
class Lanceurs
{
public:
    Lanceurs()
        : m_path(qgetenv("PATH"))
    {
        for (const char *name : {"soffice", "autre"}) {
            QFile script(m_bin.file(QString::fromLatin1(name)));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n"
                         "out=\"$(dirname \"$0\")/$(basename \"$0\")\"\n"
                         "{ basename \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                         "mv \"$out.tmp\" \"$out.lance\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    }
    ~Lanceurs() { qputenv("PATH", m_path); }

    // What the program was started with: its name, then its arguments; empty when it was not
    // started within a few seconds. The record is taken away.
    QStringList lancement(const QString &program) const
    {
        const QString path = m_bin.file(program + QStringLiteral(".lance"));
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(path) && t.elapsed() < 10000)
            QThread::msleep(20);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        f.remove();
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Whether either program was started and has written its record.
    bool unLancement() const
    {
        return QFileInfo::exists(m_bin.file(QStringLiteral("soffice.lance"))) ||
               QFileInfo::exists(m_bin.file(QStringLiteral("autre.lance")));
    }

private:
    testsupport::TempDir m_bin;
    QByteArray m_path;
};

enum class Ouverture { Document, Classeur, Pdf };

// Opens the file the way the program does for its kind; false with the reason on a failure.
bool ouvrir(Ouverture comment, const QString &fichier, QString *erreur)
{
    switch (comment) {
    case Ouverture::Document:
        return office::WordApplication().showDocument(fichier, erreur);
    case Ouverture::Classeur:
        try {
            excel::openInSpreadsheetProgram(fichier,
                                            excel::spreadsheetCommand(core::reglage(QStringLiteral("Excel/Tableur"))));
            return true;
        } catch (const excel::ExcelError &e) {
            *erreur = QString::fromUtf8(e.what());
            return false;
        }
    case Ouverture::Pdf:
        return office::ouvrirPdf(fichier, erreur);
    }
    return false;
}

struct Cas {
    const char *fichier;
    Ouverture comment;
    QStringList parDefaut; // the command before the file's path
};

const Cas cas[] = {
    {"0600003.FAC", Ouverture::Document, {"soffice", "--writer"}},
    {"0600003.PREFAC", Ouverture::Document, {"soffice", "--writer"}},
    {"Courrier.docx", Ouverture::Document, {"soffice", "--writer"}},
    {"A0101.xlsx", Ouverture::Classeur, {"soffice", "--calc"}},
    {"0600003.PDF", Ouverture::Pdf, {"soffice", "--draw"}},
    {"Releve.pdf", Ouverture::Pdf, {"soffice", "--draw"}},
};

// A file of the case in a folder whose name a shell would split and interpret.
QString fichierDe(const testsupport::TempDir &dir, const char *name)
{
    const QString folder = dir.path() + QStringLiteral("mes documents; $(false) 'x'/");
    QDir().mkpath(folder);
    QFile f(folder + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK");
    return QFileInfo(f.fileName()).absoluteFilePath();
}

} // namespace

// A run with somebody at the screen: the tests run headless, where no default program starts.
class SessionAvecEcran
{
public:
    SessionAvecEcran()
        : m_headless(qgetenv("VOLSKAR_HEADLESS"))
    {
        qunsetenv("VOLSKAR_HEADLESS");
    }
    ~SessionAvecEcran() { qputenv("VOLSKAR_HEADLESS", m_headless); }

private:
    QByteArray m_headless;
};

TEST(ProgrammesDuBureau, ParDefautLibreOfficeDansLeModuleDuFichier)
{
    Family family; // its settings file sets none of the programs
    Lanceurs lanceurs;
    SessionAvecEcran ecran;
    testsupport::TempDir dir;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.fichier);
        const QString fichier = fichierDe(dir, c.fichier);
        QString erreur;
        ASSERT_TRUE(ouvrir(c.comment, fichier, &erreur)) << erreur.toStdString();
        EXPECT_EQ(lanceurs.lancement(QStringLiteral("soffice")), QStringList(c.parDefaut) << fichier);
    }
    EXPECT_EQ(family.takeMessages(), QStringList());
}

TEST(ProgrammesDuBureau, UneSessionSansEcranNeLanceAucunProgrammeParDefaut)
{
    Family family;
    Lanceurs lanceurs;
    testsupport::TempDir dir;
    ASSERT_EQ(qgetenv("VOLSKAR_HEADLESS"), QByteArray("1"));
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.fichier);
        QString erreur;
        EXPECT_TRUE(ouvrir(c.comment, fichierDe(dir, c.fichier), &erreur)) << erreur.toStdString();
    }
    QThread::msleep(500);
    EXPECT_FALSE(lanceurs.unLancement());
    EXPECT_EQ(family.takeMessages(), QStringList());
}

TEST(ProgrammesDuBureau, LesReglagesRemplacentLesProgrammesParDefaut)
{
    Family family;
    Lanceurs lanceurs;
    testsupport::TempDir dir;
    // A text is split into words, a list is the argument vector as it stands.
    core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QStringLiteral("autre --texte \"mode lecture\""));
    core::setReglage(QStringLiteral("Excel/Tableur"), QStringList{QStringLiteral("autre"), QStringLiteral("--classeur")});
    core::setReglage(QString::fromLatin1(office::cleVisionneusePdf),
                     QStringList{QStringLiteral("autre"), QStringLiteral("--pdf")});
    const struct {
        const char *fichier;
        Ouverture comment;
        QStringList commande;
    } reglages[] = {
        {"0600003.FAC", Ouverture::Document, {"autre", "--texte", "mode lecture"}},
        {"A0101.xlsx", Ouverture::Classeur, {"autre", "--classeur"}},
        {"0600003.PDF", Ouverture::Pdf, {"autre", "--pdf"}},
    };
    for (const auto &r : reglages) {
        SCOPED_TRACE(r.fichier);
        const QString fichier = fichierDe(dir, r.fichier);
        QString erreur;
        ASSERT_TRUE(ouvrir(r.comment, fichier, &erreur)) << erreur.toStdString();
        EXPECT_EQ(lanceurs.lancement(QStringLiteral("autre")), QStringList(r.commande) << fichier);
    }

    // An empty setting shows no document and no PDF, and starts nothing: it is known at once.
    core::setReglage(QString::fromLatin1(office::cleVisionneusePdf), QString());
    QString erreur;
    EXPECT_TRUE(office::ouvrirPdf(fichierDe(dir, "Vide.pdf"), &erreur));
    core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QString());
    EXPECT_FALSE(office::WordApplication().showDocument(fichierDe(dir, "Vide.FAC"), &erreur));
    EXPECT_EQ(erreur, QStringLiteral("Aucun traitement de texte n'est réglé pour afficher les documents."));
    EXPECT_FALSE(lanceurs.unLancement());
}
