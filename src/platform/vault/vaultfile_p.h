#pragma once

#include "vault/vault.h"

#include <QHash>

namespace vault {

// The content of a vault's file, read once per log-in.
class VaultFile
{
public:
    // Reads and checks the file; VaultError when it is missing or refused.
    static std::shared_ptr<const VaultFile> read(const QString &path);

    QList<Project> projects;
    // Stored password form by user name (names compare without regard to case).
    QHash<QString, QString> users;
    // The components' file names of each assembly, by the assembly's file name.
    QHash<QString, QStringList> components;
    // The document of a file name: exact name first, then without regard to case.
    const Document *find(const QString &fileName) const;

private:
    QHash<QString, const Document *> m_exact, m_folded;
};

} // namespace vault
