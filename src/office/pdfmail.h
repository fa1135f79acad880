#pragma once

#include "office/gword.h"

#include <QString>
#include <QStringList>

namespace mail {
struct Settings;
}

namespace office {

// Installation settings (core::reglage keys).
inline constexpr auto cleVisionneusePdf = "Pdf/Visionneuse"; // opens a PDF after its export; default soffice --draw
inline constexpr auto cleClientMail = "Mail/Client";         // opens a new message (.eml); default xdg-open
inline constexpr auto cleBrouillonsMail =
    "Mail/Brouillons"; // folder of the messages made; default: temporary

mail::Settings mailSettings();

// The PDF beside an invoice document: ".FAC" becomes ".PDF" in the file name; a name without
// ".FAC" gets ".PDF" added, so that the document itself is never overwritten.
QString cheminPdf(const QString &document);

// Exports the document to its PDF (cheminPdf) through a Word application of its own, started in
// the caller's variable and ended afterwards, and, when `ouvrir` is set, opens the PDF in the
// workstation's viewer. A failure shows "Generer PDF : <description> (<number>)". True when the
// PDF was written (a viewer that cannot start is reported and does not change that).
bool Generer_PDF(WordObject &objWord, const QString &document, bool ouvrir = true);
// The command that opens a PDF (the setting Pdf/Visionneuse: a list is the argument vector, a
// text is split into words; LibreOffice Draw when it is missing). Empty when the installation opens no PDF (the setting empty).
QStringList commandeVisionneusePdf();
// Opens the PDF with that command, started without a shell; true when nothing is to be opened.
// False with the reason when the viewer cannot be started.
bool ouvrirPdf(const QString &pdf, QString *error = nullptr);

// A new message for the user to complete and send: addressed, titled, with the file attached,
// opened in the desktop's mail client. A failure shows "Envoi mail: <description>".
void Envoi_mail(const QString &fichier, const QString &sujet, const QString &destinataire);
// The same with one attachment per entry of `fichiers` from index 0 to its size less 2 (the
// last entry is spare), in order; empty entries are skipped.
void Envoi_mail_multi(const QStringList &fichiers, const QString &sujet, const QString &destinataire);
// A new message without attachment, while the waiting window says so.
void Envoi_mail_cli(const QString &destinataire, const QString &sujet);

} // namespace office
