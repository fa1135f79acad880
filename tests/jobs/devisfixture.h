#pragma once

// The stock and planning databases of a quote-import test, made from the catalogue in a
// temporary folder (or in schemas of the PostgreSQL test database), with helpers that add
// articles, links, routings and sections, and a fresh run context.

#include "db/database.h"
#include "devisdocument.h"
#include "jobs/devis.h"
#include "testsupport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace devistest {

class Modules
{
public:
    explicit Modules(db::Engine engine = db::Engine::SQLite, bool planning = true);
    ~Modules();

    void article(const QString &code, const QString &type, const QVariant &sousType = {}, bool pasDOF = false,
                 double pmp = 0, double coeffRg = 0, const QString &libelle = {});
    void lien(const QString &pere, const QString &fils, const QVariant &qte,
              const QString &variante = QStringLiteral("1"), int ordre = 0, const QDate &debut = {},
              const QDate &fin = {});
    void operation(const QString &codart, const QString &section, double prep, double pie, int ordre = 0);
    void section(const QString &code, const QString &libelle, double cout);

    jobs::Nomenclatures nomenclatures() const { return jobs::Nomenclatures(stock.get(), planning.get()); }
    // Rows as texts for comparisons: "code qte niv niv1/niv2 #ordre" and "section hours".
    static QStringList matieres(const std::vector<jobs::LigneNom> &rows);
    static QStringList mo(const std::vector<jobs::LigneGam> &rows);

    std::unique_ptr<db::Database> stock, planning;
    testsupport::TempDir dir;

private:
    QStringList m_schemas;
    int m_ordre = 0;
};

} // namespace devistest

// Readable texts in the tests' failure messages.
void PrintTo(const QString &text, std::ostream *os);
