#pragma once

// The bounds of every walk of a bill of materials. The links come from the stock module and
// from other workstations: one sub-assembly used twice on each level doubles the lines at every
// level, and a chain of sub-assemblies can be as deep as there are articles. Each walk checks
// them as it goes and, past either, adds nothing and says where it stopped.

#include <QString>
#include <exception>

namespace core {

// Levels of a walk: level 1 holds the exploded article's direct components.
constexpr int NomenclatureNiveauxMax = 32;
// Lines one walk may produce (materials and labour together), each sub-assembly walked counting
// as one: links dated out or leading to nothing still cost their walk.
constexpr qint64 NomenclatureLignesMax = 100000;

// A walk stopped at a bound; the message names the exploded article and the one reached.
class NomenclatureHorsBornes : public std::exception
{
public:
    explicit NomenclatureHorsBornes(const QString &message);
    const char *what() const noexcept override { return m_what.constData(); }
    QString message() const { return m_message; }

private:
    QString m_message;
    QByteArray m_what;
};

// The count of one walk of the bill of materials of `article`.
class BorneNomenclature
{
public:
    explicit BorneNomenclature(const QString &article);
    // Before reading the components of `parent` at `niveau`: refused past the levels.
    void descendre(int niveau, const QString &parent) const;
    // Before adding `nombre` lines under `parent`: refused past the lines.
    void ajouter(const QString &parent, qint64 nombre = 1);
    qint64 lignes() const { return m_lignes; }

private:
    QString m_article;
    qint64 m_lignes = 0;
};

// The message of a level given outside 0 to the levels (an assembly handed over by another program).
QString messageNiveauHorsBornes(const QString &article, qint64 niveau);

} // namespace core
