#pragma once

// The CAD vault the bill-of-materials import reads: a folder that holds one file, coffre.xml
// (docs/vault-format.md), with the vault's users, projects, documents and the components of each
// assembly. A connection logs in with a user of the file, lists the projects and searches for the
// direct components of an assembly, as the import window asks of it.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vault {

// Every failure of the vault: folder or file missing, file refused (too large, badly formed,
// nested too deep, unknown elements), log-in refused, an operation without a log-in.
class VaultError : public std::runtime_error
{
public:
    explicit VaultError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A document of the vault: a CAD file with its description, its number (the article code) and
// its named properties ("Qte": its quantity in the assembly that holds it).
class Document
{
public:
    QString fileName() const { return m_fileName; }
    QString description() const { return m_description; }
    QString number() const { return m_number; }
    // The file name (the name the search items give too).
    QString Name() const { return m_fileName; }
    bool IsTopLevel() const { return m_topLevel; }
    // A named property, compared without regard to case; empty when the document has none.
    QString property(const QString &name) const;
    QStringList propertyNames() const;

private:
    friend class VaultReader;
    QString m_fileName, m_description, m_number;
    bool m_topLevel = false;
    QList<std::pair<QString, QString>> m_properties;
};

class Project
{
public:
    QString name() const { return m_name; }
    // The project's second text, its own reference.
    QString ownText() const { return m_ownText; }
    const QList<Document> &documents() const { return m_documents; }
    int documentCount() const { return int(m_documents.size()); }
    // Position counted from 0; VaultError out of range.
    const Document &document(int position) const;

private:
    friend class VaultReader;
    QString m_name, m_ownText;
    QList<Document> m_documents;
};

// One criterion of a search: the four fixed numbers and text of the caller, and the value, an
// extension ("sldasm") that the components' file names end with.
struct Criterion {
    int field = 0;
    int op = 0;
    QString text;
    int kind = 0;
    QString value;
};

class SearchOptions
{
public:
    void addCriterion(int field, int op, const QString &text, int kind, const QString &value);
    const QList<Criterion> &criteria() const { return m_criteria; }
    // The file name of the assembly whose components are sought.
    QString subject;
    // Kept as given; the folder vault always searches one level down.
    bool flag = false;

private:
    QList<Criterion> m_criteria;
};

// A search result: the file name, the path of the assemblies above it ("/" and their file
// names from the top-level document down) and its document.
struct SearchItem {
    QString Name;
    QString ParentPath;
    std::optional<vault::Document> document;
    // The document; VaultError when the item has none (a component whose file is not in the
    // vault).
    const vault::Document &Document() const;
};

class VaultFile;

class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Reads the vault of `folder` and checks the user's password against the file. The two
    // numbers are the caller's time limits, kept as given. VaultError when refused; the
    // connection then stays logged out.
    void login(const QString &user, const QString &password, const QString &folder, int timeout1,
               int timeout2);
    void logout();
    bool loggedIn() const { return bool(m_file); }

    // The vault's projects in the file's order. VaultError without a log-in.
    QList<Project> projects() const;
    SearchOptions newSearchOptions() const { return {}; }
    // The subject's document first, then its direct components whose file names end with one of
    // the criteria's extensions (any case), in the file's order, one item per use; an empty list
    // when no document has that file name. VaultError without a log-in.
    QList<SearchItem> search(const SearchOptions &options) const;

private:
    std::shared_ptr<const VaultFile> m_file;
};

// The file name of a vault in its folder.
QString vaultFileName();
// The stored form of a vault password (libsodium's crypto_pwhash_str text); VaultError when
// it cannot be computed.
QString passwordHash(const QString &password);

} // namespace vault
