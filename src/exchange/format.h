#pragma once

// The line format of the import/export text files: a definition's fields, the lines an export
// builds from a source row and the fields an import cuts from the lines of a file. Pure
// functions, without database or file.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace exchange {

// One field of a definition (a TIMEX_DETAIL row).
struct Champ {
    qint32 numEnreg = 0; // record number: its first digit is the line code it serves
    qint32 posDebut = 0; // start position, 1 for the first character; also the order in the line
    QString nomChamp;    // a column of the query, "$CPT", or a constant between double quotes
    QString type;        // "C", "N", "D"; any other carries nothing
    qint32 longueur = 0; // width of a "C" field (0: its own length), characters read on import
    QString masque;      // picture of an "N" or "D" field and of the counter
};

// A definition (a TIMEX row) with its fields in the reading order.
struct Definition {
    qint16 numDef = 0;
    QString libelle;
    QString type; // "E" export, "I" import
    QString separateur;
    QString requete;
    QString fichier;
    QString entete;
    QString pied;
    QList<Champ> champs;
};

inline bool Est_Compteur(const Champ &c)
{
    return c.nomChamp.compare(QLatin1String("$CPT"), Qt::CaseInsensitive) == 0;
}
inline bool Est_Constante(const Champ &c)
{
    return c.nomChamp.size() >= 2 && c.nomChamp.startsWith(QLatin1Char('"')) &&
           c.nomChamp.endsWith(QLatin1Char('"'));
}
// Whether the field names a column of the query (neither the counter nor a constant).
inline bool Est_Colonne(const Champ &c)
{
    return !Est_Compteur(c) && !Est_Constante(c);
}

// The value of a column field, for the source row of the line being built.
using Valeur_Champ = std::function<QVariant(const Champ &)>;

// One line of an export: the fields `champs[debut .. fin)` (one record number, in position
// order) built from the source row. The separator is never written before the first text nor
// while the line is empty; a position beyond the running position is reached with blanks; a
// column value's line breaks become blanks, so that only the line's own end breaks it.
QString Ligne_Export(const QList<Champ> &champs, qsizetype debut, qsizetype fin, const QString &separateur,
                     qint32 compteur, const Valeur_Champ &valeur);

// The record numbers a line code gives, each as the range [first, end) of its fields in
// `champs`: from the first field whose record number begins with the code, every record number
// met while they still begin with it. A code of other than one character gives none.
QList<std::pair<qsizetype, qsizetype>> Enregistrements_Du_Code(const QList<Champ> &champs,
                                                               const QString &code);
// The ranges of every record number, in order (an import's).
QList<std::pair<qsizetype, qsizetype>> Enregistrements(const QList<Champ> &champs);

// The lines of a file: ended by CR LF, CR or a lone LF, the last one with or without its end.
class Lignes_Fichier
{
public:
    explicit Lignes_Fichier(const QString &texte);
    // The next line, or none at the end of the file.
    std::optional<QString> suivante();
    // Whether only empty lines are left.
    bool resteVide() const;

private:
    QString m_texte;
    qsizetype m_pos = 0;
};

// Cuts the texts of the fields `champs[debut .. fin)` (one record number) from a new line of the
// file: each field from what is left of the line (up to the next separator, or its own length
// without one); a field met when nothing is left of the line is cut, with those after it, from
// the next line. False when the file ends before the fields are all cut.
bool Decouper_Enregistrement(const QList<Champ> &champs, qsizetype debut, qsizetype fin,
                             const QString &separateur, Lignes_Fichier &fichier, QStringList *textes);

// What an import stores of a field's text: "C" the text without its blanks and controls, Null
// when blank; "N" a number with the workstation's decimal mark; "D" a date in its order;
// nothing (an invalid QVariant, `*stocke` false) for another type. Throws std::runtime_error
// with a French description for a number or date that cannot be read.
QVariant Valeur_Import(const Champ &champ, const QString &texte, bool *stocke);

// The text of a header or footer as written: its inner line breaks as CR LF; empty when it holds
// nothing but blanks and line breaks.
QString Texte_Entete(const QString &texte);

} // namespace exchange
