#include "exchange/format.h"

#include "core/images.h"
#include "core/valeurs.h"
#include "forms/values.h"

#include <stdexcept>

namespace exchange {

namespace {

// A column's value as one line holds it: controls dropped, line breaks and tabs as blanks.
QString texteDeLigne(const QVariant &v)
{
    QString s = forms::withoutControls(v.toString());
    for (QChar &c : s)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return s;
}

bool estNul(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

QString Ligne_Export(const QList<Champ> &champs, qsizetype debut, qsizetype fin, const QString &separateur,
                     qint32 compteur, const Valeur_Champ &valeur)
{
    QString ligne;
    qint32 position = 1;
    for (qsizetype i = debut; i < fin; ++i) {
        const Champ &c = champs.at(i);
        if (!ligne.isEmpty())
            ligne += separateur;
        if (position < c.posDebut) {
            ligne += QString(c.posDebut - position, QLatin1Char(' '));
            position = c.posDebut;
        }
        QString texte;
        qint32 avance = 0;
        if (Est_Compteur(c)) {
            texte = core::Image_Nombre(compteur, c.masque).trimmed();
            avance = qint32(texte.size());
        } else if (Est_Constante(c)) {
            texte = c.nomChamp.mid(1, c.nomChamp.size() - 2);
            avance = qint32(texte.size());
        } else if (c.type == QLatin1String("C")) {
            const QVariant v = valeur(c);
            const QString brut = estNul(v) ? QString() : texteDeLigne(v);
            texte = brut.trimmed();
            if (c.longueur > 0) {
                texte = texte.leftJustified(c.longueur, QLatin1Char(' '), true);
                avance = c.longueur;
            } else {
                avance = qint32(brut.size());
            }
        } else if (c.type == QLatin1String("N")) {
            const QVariant v = valeur(c);
            if (!estNul(v))
                texte = core::Image_Nombre(v.toDouble(), c.masque).trimmed();
            avance = qint32(texte.size());
        } else if (c.type == QLatin1String("D")) {
            const QVariant v = valeur(c);
            if (!estNul(v))
                texte = core::Image_Date(v.toDateTime(), c.masque).trimmed();
            avance = qint32(texte.size());
        }
        ligne += texte;
        position += avance;
    }
    return ligne;
}

QList<std::pair<qsizetype, qsizetype>> Enregistrements_Du_Code(const QList<Champ> &champs,
                                                               const QString &code)
{
    QList<std::pair<qsizetype, qsizetype>> result;
    if (code.size() != 1)
        return result;
    const auto sert = [&](qsizetype i) { return QString::number(champs.at(i).numEnreg).startsWith(code); };
    qsizetype i = 0;
    while (i < champs.size() && !sert(i))
        ++i;
    while (i < champs.size() && sert(i)) {
        qsizetype j = i;
        while (j < champs.size() && champs.at(j).numEnreg == champs.at(i).numEnreg)
            ++j;
        result.append({i, j});
        i = j;
    }
    return result;
}

QList<std::pair<qsizetype, qsizetype>> Enregistrements(const QList<Champ> &champs)
{
    QList<std::pair<qsizetype, qsizetype>> result;
    for (qsizetype i = 0; i < champs.size();) {
        qsizetype j = i;
        while (j < champs.size() && champs.at(j).numEnreg == champs.at(i).numEnreg)
            ++j;
        result.append({i, j});
        i = j;
    }
    return result;
}

Lignes_Fichier::Lignes_Fichier(const QString &texte)
    : m_texte(texte)
{
}

std::optional<QString> Lignes_Fichier::suivante()
{
    if (m_pos >= m_texte.size())
        return std::nullopt;
    qsizetype fin = m_pos;
    while (fin < m_texte.size() && m_texte.at(fin) != u'\r' && m_texte.at(fin) != u'\n')
        ++fin;
    QString ligne = m_texte.mid(m_pos, fin - m_pos);
    if (fin < m_texte.size() && m_texte.at(fin) == u'\r' && fin + 1 < m_texte.size() &&
        m_texte.at(fin + 1) == u'\n')
        ++fin;
    m_pos = fin + 1;
    return ligne;
}

bool Lignes_Fichier::resteVide() const
{
    for (qsizetype i = m_pos; i < m_texte.size(); ++i)
        if (m_texte.at(i) != u'\r' && m_texte.at(i) != u'\n')
            return false;
    return true;
}

bool Decouper_Enregistrement(const QList<Champ> &champs, qsizetype debut, qsizetype fin,
                             const QString &separateur, Lignes_Fichier &fichier, QStringList *textes)
{
    textes->clear();
    std::optional<QString> lue = fichier.suivante();
    if (!lue)
        return false;
    QString reste = *lue;
    for (qsizetype i = debut; i < fin; ++i) {
        while (reste.isEmpty()) {
            lue = fichier.suivante();
            if (!lue)
                return false;
            reste = *lue;
        }
        if (!separateur.isEmpty()) {
            const qsizetype at = reste.indexOf(separateur);
            if (at < 0) {
                textes->append(reste);
                reste.clear();
            } else {
                textes->append(reste.left(at));
                reste = reste.mid(at + separateur.size());
            }
        } else {
            const qsizetype n = qMax<qsizetype>(champs.at(i).longueur, 0);
            textes->append(reste.left(n));
            reste = reste.mid(n);
        }
    }
    return true;
}

QVariant Valeur_Import(const Champ &champ, const QString &texte, bool *stocke)
{
    *stocke = true;
    if (champ.type == QLatin1String("C")) {
        const QString t = forms::withoutControls(texte).trimmed();
        if (t.isEmpty())
            *stocke = false;
        return t;
    }
    if (champ.type == QLatin1String("N")) {
        const QString t = texte.trimmed();
        bool lu = !t.isEmpty();
        double v = 0;
        if (lu) {
            try {
                v = core::Val_Decimal(t);
            } catch (...) {
                lu = false;
            }
        }
        if (!lu)
            throw std::runtime_error(QStringLiteral("« %1 » n'est pas un nombre (champ %2)")
                                         .arg(t.left(40), champ.nomChamp)
                                         .toStdString());
        return v;
    }
    if (champ.type == QLatin1String("D")) {
        const QDateTime d = core::Lire_Date(texte);
        if (!d.isValid())
            throw std::runtime_error(QStringLiteral("« %1 » n'est pas une date (champ %2)")
                                         .arg(texte.trimmed().left(40), champ.nomChamp)
                                         .toStdString());
        return d;
    }
    *stocke = false;
    return QVariant();
}

QString Texte_Entete(const QString &texte)
{
    bool plein = false;
    for (const QChar c : texte)
        plein = plein || (c != u' ' && c != u'\r' && c != u'\n' && c != u'\t');
    if (!plein)
        return QString();
    QString s = texte;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return s;
}

} // namespace exchange
