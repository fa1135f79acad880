#pragma once

#include "mail/message.h"

#include <QString>

class QSettings;

namespace mail {

struct Settings
{
    QString mailClient = QStringLiteral("xdg-open"); // program (and arguments) that opens an .eml
    QString draftFolder; // where drafts are written; empty: "volskar-mail" in the temporary folder

    // Reads "mailClient" and "draftFolder" under the group "mail".
    static Settings fromQSettings(QSettings &settings);
};

// Hands a message to the desktop mail client: writes it as a draft file and opens that file
// with the mail-client command, started with an argument vector (never through a shell). The
// program never sends a message itself.
class MailClient
{
public:
    explicit MailClient(Settings settings = {});

    // Returns false with `error` set when the draft cannot be written or the client cannot be
    // started; `draftPath` receives the file written.
    bool openDraft(const Message &message, QString *error = nullptr, QString *draftPath = nullptr) const;

private:
    Settings m_settings;
};

} // namespace mail
