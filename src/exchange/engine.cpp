#include "exchange/engine.h"

#include "core/cp1252.h"
#include "core/routing.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/savedqueries.h"
#include "db/sqlquote.h"
#include "exchange/definitions.h"
#include "forms/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <stdexcept>

namespace exchange {

namespace {

// A failure of the run, shown after "Def. " and the number.
struct Echec : std::runtime_error {
    explicit Echec(const QString &why)
        : std::runtime_error(why.toStdString())
    {
    }
};

const QByteArray CrLf("\r\n");

bool ecrire(QSaveFile &f, const QString &texte)
{
    const QByteArray octets = core::Texte_Cp1252(texte) + CrLf;
    return f.write(octets) == octets.size();
}

// Opens the file of the run, asking for another path while the user wants to correct it.
// Returns false when the user declines.
bool ouvrir(QString *nom, bool exporter, std::unique_ptr<QSaveFile> *sortie, QByteArray *contenu)
{
    for (;;) {
        const QString chemin = Chemin_Definition(*nom);
        QString erreurTaille;
        if (!chemin.isEmpty()) {
            if (exporter) {
                auto f = std::make_unique<QSaveFile>(chemin);
                if (QFileInfo(chemin).dir().exists() && !QFileInfo(chemin).isDir() &&
                    f->open(QIODevice::WriteOnly)) {
                    *sortie = std::move(f);
                    return true;
                }
            } else {
                QFile f(chemin);
                if (QFileInfo(chemin).isFile() && f.open(QIODevice::ReadOnly)) {
                    if (f.size() > TailleMaxImport)
                        throw Echec(QStringLiteral("le fichier %1 dépasse %2 Mo")
                                        .arg(chemin)
                                        .arg(TailleMaxImport >> 20));
                    *contenu = f.read(TailleMaxImport + 1);
                    if (contenu->size() > TailleMaxImport)
                        throw Echec(QStringLiteral("le fichier %1 dépasse %2 Mo")
                                        .arg(chemin)
                                        .arg(TailleMaxImport >> 20));
                    return true;
                }
            }
        }
        if (forms::messageBox(core::TRAD(QStringLiteral("Le chemin ")) + *nom +
                                  core::TRAD(QStringLiteral(" n'est pas valide, voulez-vous le rectifier ?")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return false;
        *nom = forms::inputBox(core::TRAD(QStringLiteral("Chemin & nom de fichier")), {}, *nom);
    }
}

void verifierChamps(const Definition &d, bool incomplet)
{
    if (incomplet)
        throw Echec(
            QStringLiteral("un champ de la définition n'a pas de numéro, de position, de nom, de type ou de "
                           "longueur"));
    if (d.type.isEmpty() || d.requete.isEmpty() || d.fichier.isEmpty())
        throw Echec(QStringLiteral("la définition n'a pas de type, de requête ou de nom de fichier"));
}

// The source rows, through the filter when one is given: each condition's column checked
// against the query's own fields, its value bound.
class Source
{
public:
    Source(db::Recordset &rs, const QList<Condition> &filtre)
        : m_rs(rs)
    {
        static const QStringList operateurs = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                               QStringLiteral(">"), QStringLiteral(">=")};
        QStringList termes;
        for (const Condition &c : filtre) {
            const int at = rs.fieldIndex(c.colonne);
            if (at < 0 || !db::isPlainName(rs.fieldName(at)))
                throw Echec(QStringLiteral("la colonne « %1 » du filtre n'est pas une colonne de la requête")
                                .arg(c.colonne.left(64)));
            if (!operateurs.contains(c.operateur))
                throw Echec(
                    QStringLiteral("opérateur de filtre incorrect : « %1 »").arg(c.operateur.left(8)));
            termes.append(rs.fieldName(at) + QLatin1Char(' ') + c.operateur + QStringLiteral(" ?"));
            m_params.append(c.valeur);
        }
        m_critere = termes.join(QStringLiteral(" AND "));
    }
    bool premiere()
    {
        if (m_critere.isEmpty())
            return !m_rs.eof();
        return m_rs.findFirst(m_critere, m_params);
    }
    bool suivante()
    {
        if (m_critere.isEmpty()) {
            m_rs.moveNext();
            return !m_rs.eof();
        }
        return m_rs.findNext(m_critere, m_params);
    }

private:
    db::Recordset &m_rs;
    QString m_critere;
    QVariantList m_params;
};

Execution exporter(db::Database &base, const Definition &d, const QList<Condition> &filtre)
{
    Execution fin;
    const std::unique_ptr<db::Recordset> rs = db::openQuery(base, d.requete, db::OpenMode::ReadOnly);
    Source source(*rs, filtre);
    QString nom = d.fichier;
    std::unique_ptr<QSaveFile> f;
    if (!ouvrir(&nom, true, &f, nullptr))
        return fin;
    const QString entete = Texte_Entete(d.entete);
    if (!entete.isEmpty() && !ecrire(*f, entete))
        throw Echec(f->errorString());
    if (!source.premiere()) {
        // The file keeps the header alone; nothing went through.
        f->commit();
        return fin;
    }
    // The fields' columns found once; the record numbers of each line code once.
    QHash<QString, int> colonnes;
    const auto valeur = [&](const Champ &c) -> QVariant {
        auto it = colonnes.constFind(c.nomChamp);
        if (it == colonnes.constEnd()) {
            const int at = rs->fieldIndex(c.nomChamp);
            if (at < 0)
                throw db::DbError(db::ErrItemNotFound,
                                  QStringLiteral("la colonne « %1 » n'est pas dans la requête %2")
                                      .arg(c.nomChamp, d.requete));
            it = colonnes.insert(c.nomChamp, at);
        }
        return rs->value(*it);
    };
    QHash<QString, QList<std::pair<qsizetype, qsizetype>>> parCode;
    const int codlig = rs->fieldIndex(QStringLiteral("CODLIG"));
    if (codlig < 0)
        throw Echec(QStringLiteral("la requête %1 n'a pas de colonne CODLIG").arg(d.requete));
    qint32 compteur = 1;
    do {
        const QVariant code = rs->value(codlig);
        if (!code.isValid() || code.isNull())
            throw Echec(
                QStringLiteral("la ligne %1 de la requête n'a pas de valeur de CODLIG").arg(compteur));
        const QString texte = code.toString();
        auto it = parCode.constFind(texte);
        if (it == parCode.constEnd())
            it = parCode.insert(texte, Enregistrements_Du_Code(d.champs, texte));
        for (const auto &[debut, finChamps] : *it)
            if (!ecrire(*f, Ligne_Export(d.champs, debut, finChamps, d.separateur, compteur, valeur)))
                throw Echec(f->errorString());
        ++compteur;
    } while (source.suivante());
    const QString pied = Texte_Entete(d.pied);
    if (!pied.isEmpty() && !ecrire(*f, pied))
        throw Echec(f->errorString());
    fin.chemin = Chemin_Definition(nom);
    fin.export_ = std::move(f);
    return fin;
}

Execution importer(db::Database &base, const Definition &d)
{
    Execution fin;
    const std::unique_ptr<db::Recordset> rs = db::openQuery(base, d.requete, db::OpenMode::ReadWrite);
    if (!rs->updatable())
        throw Echec(QStringLiteral("la requête %1 n'écrit pas dans une seule table").arg(d.requete));
    QList<int> colonnes;
    for (const Champ &c : d.champs) {
        const int at = rs->fieldIndex(c.nomChamp);
        if (at < 0 || !rs->fieldUpdatable(at))
            throw Echec(QStringLiteral("la colonne « %1 » n'est pas une colonne modifiable de la requête %2")
                            .arg(c.nomChamp, d.requete));
        colonnes.append(at);
    }
    QString nom = d.fichier;
    QByteArray contenu;
    if (!ouvrir(&nom, false, nullptr, &contenu))
        return fin;
    Lignes_Fichier lignes(core::Texte_De_Cp1252(contenu));
    contenu.clear();
    const auto enregistrements = Enregistrements(d.champs);
    db::Transaction t(base);
    qint32 ligne = 0;
    QStringList textes;
    while (!lignes.resteVide()) {
        ++ligne;
        rs->addNew();
        for (const auto &[debut, finChamps] : enregistrements) {
            if (!Decouper_Enregistrement(d.champs, debut, finChamps, d.separateur, lignes, &textes))
                throw Echec(QStringLiteral("fin du fichier au milieu de l'enregistrement %1").arg(ligne));
            for (qsizetype i = debut; i < finChamps; ++i) {
                bool stocke = false;
                const QVariant v = Valeur_Import(d.champs.at(i), textes.at(i - debut), &stocke);
                if (stocke)
                    rs->setValue(colonnes.at(i), v);
            }
        }
        rs->update();
    }
    t.commit();
    fin.chemin = Chemin_Definition(nom);
    return fin;
}

} // namespace

QString Chemin_Definition(const QString &nom)
{
    QString p = nom.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || p.contains(QChar(u'\0')))
        return QString();
    if (QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    for (const QString &partie : p.split(QLatin1Char('/')))
        if (partie == QLatin1String(".."))
            return QString();
    return QDir::cleanPath(core::repertFamille() + p);
}

Execution Executer_Definition_Differee(db::Database &base, qint16 numDef, const QList<Condition> &filtre)
{
    bool incomplet = false;
    std::optional<Definition> d;
    try {
        d = Lire_Definition(base, numDef, &incomplet);
    } catch (const db::DbError &e) {
        forms::messageBox(QStringLiteral("Def. %1: %2").arg(numDef).arg(e.description()));
        return {};
    }
    if (!d) {
        forms::messageBox(core::TRAD(QStringLiteral("N° de définition non trouvée.")));
        return {};
    }
    if (d->champs.isEmpty()) {
        forms::messageBox(core::TRAD(QStringLiteral("Détail de la définition incomplete.")));
        return {};
    }
    try {
        verifierChamps(*d, incomplet);
        if (d->type == QLatin1String("E"))
            return exporter(base, *d, filtre);
        if (d->type == QLatin1String("I"))
            return importer(base, *d);
        return {};
    } catch (const db::DbError &e) {
        forms::messageBox(QStringLiteral("Def. %1: %2").arg(numDef).arg(e.description()));
    } catch (const std::exception &e) {
        forms::messageBox(QStringLiteral("Def. %1: %2").arg(numDef).arg(QString::fromStdString(e.what())));
    }
    return {};
}

QString Executer_Definition(db::Database &base, qint16 numDef, const QList<Condition> &filtre)
{
    Execution e = Executer_Definition_Differee(base, numDef, filtre);
    if (e.export_ && !e.export_->commit()) {
        forms::messageBox(QStringLiteral("Def. %1: %2").arg(numDef).arg(e.export_->errorString()));
        return QString();
    }
    return e.chemin;
}

} // namespace exchange
