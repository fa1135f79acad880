#include "core/bornesnomenclature.h"

#include "core/trad.h"

namespace core {

NomenclatureHorsBornes::NomenclatureHorsBornes(const QString &message)
    : m_message(message)
    , m_what(message.toUtf8())
{
}

BorneNomenclature::BorneNomenclature(const QString &article)
    : m_article(article)
{
}

void BorneNomenclature::descendre(int niveau, const QString &parent) const
{
    if (niveau <= NomenclatureNiveauxMax)
        return;
    throw NomenclatureHorsBornes(
        TRAD(QStringLiteral("Explosion de ")) + m_article + TRAD(QStringLiteral(" arrêtée à l'article ")) +
        parent + TRAD(QStringLiteral(" : la nomenclature a plus de ")) +
        QString::number(NomenclatureNiveauxMax) + TRAD(QStringLiteral(" niveaux. Aucune ligne n'est ajoutée.")));
}

void BorneNomenclature::ajouter(const QString &parent, qint64 nombre)
{
    m_lignes += nombre;
    if (m_lignes <= NomenclatureLignesMax)
        return;
    throw NomenclatureHorsBornes(
        TRAD(QStringLiteral("Explosion de ")) + m_article + TRAD(QStringLiteral(" arrêtée à l'article ")) +
        parent + TRAD(QStringLiteral(" : la nomenclature donne plus de ")) +
        QString::number(NomenclatureLignesMax) + TRAD(QStringLiteral(" lignes. Aucune ligne n'est ajoutée.")));
}

QString messageNiveauHorsBornes(const QString &article, qint64 niveau)
{
    return TRAD(QStringLiteral("Assemblage refusé : l'article ")) + article + TRAD(QStringLiteral(" a le niveau ")) +
           QString::number(niveau) + TRAD(QStringLiteral(", hors de 0 à ")) +
           QString::number(NomenclatureNiveauxMax) + TRAD(QStringLiteral(". Rien n'est importé."));
}

} // namespace core
