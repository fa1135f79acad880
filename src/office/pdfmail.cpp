#include "office/pdfmail.h"

#include "core/errors.h"
#include "core/reglages.h"
#include "core/trad.h"
#include "desktop/documentprograms.h"
#include "desktop/msgbox.h"
#include "desktop/programs.h"
#include "mail/mailclient.h"
#include "ui/windows.h"
#include "word/libreoffice.h"
#include "word/worderror.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

namespace office {

mail::Settings mailSettings()
{
    mail::Settings s;
    s.mailClient = core::reglage(QString::fromLatin1(cleClientMail), s.mailClient).toString();
    s.draftFolder = core::reglage(QString::fromLatin1(cleBrouillonsMail), s.draftFolder).toString();
    return s;
}

QString cheminPdf(const QString &document)
{
    const int slash = int(document.lastIndexOf(QLatin1Char('/')));
    const QString folder = document.left(slash + 1);
    QString name = document.mid(slash + 1);
    if (name.contains(QLatin1String(".FAC")))
        name.replace(QLatin1String(".FAC"), QLatin1String(".PDF"));
    else
        name += QLatin1String(".PDF");
    return folder + name;
}

QStringList commandeVisionneusePdf()
{
    const QVariant reglage = core::reglage(QString::fromLatin1(cleVisionneusePdf));
    if (!reglage.isValid() || reglage.isNull())
        return desktop::defaultPdfViewer();
    QStringList command = reglage.typeId() == QMetaType::QStringList ? reglage.toStringList()
                                                                     : QProcess::splitCommand(reglage.toString());
    command.removeAll(QString());
    return command;
}

bool ouvrirPdf(const QString &pdf, QString *error)
{
    QStringList command = commandeVisionneusePdf();
    if (command.isEmpty() || desktop::skipsDefaultProgram(command))
        return true;
    const QString program = command.takeFirst();
    return desktop::startProgram(program, command << pdf, QStringLiteral("PDF ") + QFileInfo(pdf).fileName(),
                                 error);
}

bool Generer_PDF(WordObject &objWord, const QString &document, bool ouvrir)
{
    GWORD &w = Obj_Word();
    bool ecrit = false;
    try {
        if (!w.W_CreationObjet(objWord))
            return false;
        w.W_FichierOuvrirRO(objWord, document);
        word::Document *doc = objWord->activeDocument(); // none when the opening failed
        const QString pdf = cheminPdf(document);
        QString error;
        if (!word::LibreOffice(objWord->settings()).exportPdf(doc->fullName(), pdf, &error))
            throw word::WordError(word::ErrConversion, error);
        ecrit = true;
        if (ouvrir && !ouvrirPdf(pdf, &error))
            desktop::msgBox(QStringLiteral("Generer PDF : ") + error);
    } catch (...) {
        const core::ErrInfo e = erreurCourante();
        desktop::msgBox(QStringLiteral("Generer PDF : ") + e.description + QStringLiteral(" (") +
                        QString::number(e.number) + QLatin1Char(')'));
    }
    // The Word application made for the export ends in every case.
    if (objWord && !objWord->ended()) {
        if (objWord->hasActiveDocument())
            w.W_FichierFermer(objWord, 2);
        w.W_Quit(objWord);
    }
    return ecrit;
}

namespace {

class Sablier
{
public:
    Sablier()
        : m_on(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Sablier()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_on;
};

void ouvrirMessage(const QStringList &fichiers, const QString &sujet, const QString &destinataire)
{
    try {
        mail::Message message;
        if (!destinataire.trimmed().isEmpty())
            message.to << destinataire;
        message.subject = sujet;
        for (const QString &f : fichiers)
            message.attachments << mail::Attachment{f, {}};
        QString error;
        if (!mail::MailClient(mailSettings()).openDraft(message, &error))
            throw core::AppError(5, error);
    } catch (...) {
        desktop::msgBox(QStringLiteral("Envoi mail: ") + erreurCourante().description);
    }
}

} // namespace

void Envoi_mail(const QString &fichier, const QString &sujet, const QString &destinataire)
{
    Sablier sablier;
    ouvrirMessage({fichier}, sujet, destinataire);
}

void Envoi_mail_multi(const QStringList &fichiers, const QString &sujet, const QString &destinataire)
{
    Sablier sablier;
    QStringList attached;
    for (int i = 0; i < fichiers.size() - 1; ++i)
        if (!fichiers.at(i).isEmpty())
            attached << fichiers.at(i);
    ouvrirMessage(attached, sujet, destinataire);
}

void Envoi_mail_cli(const QString &destinataire, const QString &sujet)
{
    Sablier sablier;
    ui::Affiche_Message(core::TRAD(QStringLiteral("Préparation d'un message en cours ...")));
    ouvrirMessage({}, sujet, destinataire);
    ui::Affiche_Message(QString());
}

} // namespace office
