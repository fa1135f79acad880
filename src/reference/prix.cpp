#include "reference/prix.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "forms/messages.h"
#include "forms/values.h"

#include <cmath>

namespace reference {

namespace {

const QString kPK = QStringLiteral("PrimaryKey");

// A number field that must hold a value (a tariff's price): Null is the error it was meant to be.
double exige(const db::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    if (v.isNull())
        throw core::AppError(core::ErrInvalidUseOfNull, QStringLiteral("Utilisation incorrecte de Null"));
    return v.toDouble();
}

db::Recordset &tremi()
{
    core::Context &c = core::ctx();
    if (!c.Rs_TREMI) {
        if (!c.Db_Appli)
            throw core::AppError(core::ErrInvalidUseOfNull, QStringLiteral("Base de données non ouverte"));
        c.Rs_TREMI = c.Db_Appli->openTable(QStringLiteral("TREMI"), db::OpenMode::ReadOnly);
        c.Rs_TREMI->setIndex(kPK);
    }
    return *c.Rs_TREMI;
}

// Seeks the pair; true with both rates read when TREMI holds it.
bool lireTaux(const QString &categorie, const QString &classe, double &taux1, double &taux2)
{
    db::Recordset &rs = tremi();
    if (!rs.seek(QStringLiteral("="), {categorie, classe}))
        return false;
    taux1 = rs.toDouble(QStringLiteral("TREMI_PC1"));
    taux2 = rs.toDouble(QStringLiteral("TREMI_PC2"));
    return true;
}

} // namespace

qint16 Prix_Tranche(const QString &codart, double quantite, double &prix1, double &prix2, double quantiteRef,
                    double &plafond)
{
    db::Recordset *rs = core::ctx().Rs_TPRIX.get();
    if (!rs)
        return Tranche_Aucune;
    // The bands of an article are in ascending order of ceiling: the first whose ceiling reaches
    // the quantity is the band, the one before it gives the previous ceiling.
    if (!rs->seek(QStringLiteral(">="), {codart, quantite}) || rs->eof() ||
        rs->text(QStringLiteral("TPRIX_CODART")) != codart)
        return Tranche_Aucune;
    const double max = rs->toDouble(QStringLiteral("TPRIX_MAXTRANCHE"));
    const double puv1 = rs->toDouble(QStringLiteral("TPRIX_PUV1"));
    const double puv2 = rs->toDouble(QStringLiteral("TPRIX_PUV2"));
    if (quantiteRef <= max) {
        double precedent = 0;
        if (rs->seek(QStringLiteral("<"), {codart, max}) &&
            rs->text(QStringLiteral("TPRIX_CODART")) == codart)
            precedent = rs->toDouble(QStringLiteral("TPRIX_MAXTRANCHE"));
        if (quantiteRef > precedent)
            return Tranche_Inchangee;
    }
    if (puv1 != 0 && puv2 != 0) {
        prix1 = puv1;
        prix2 = puv2;
    } else if (puv1 != 0) {
        prix1 = prix2 = puv1;
    } else {
        prix1 = prix2 = puv2;
    }
    plafond = max;
    return Tranche_Prix;
}

void Control_Tarif(db::Recordset &tarifs, const QString &fournisseur, const QString &codart, double quantite,
                   QString &refFourn, double &prixUnitaire, qint16 &delai)
{
    if (codart.isEmpty())
        return;
    try {
        const bool tarif = tarifs.seek(QStringLiteral(">="), {codart, fournisseur, QString()}) &&
                           !tarifs.eof() && tarifs.text(QStringLiteral("TTRF_CODART")) == codart &&
                           tarifs.text(QStringLiteral("TTRF_CODFOURN")) == fournisseur;
        db::Recordset *arti = core::ctx().Rs_TARTI.get();
        const bool article = arti && arti->seek(QStringLiteral("="), {codart});
        if (tarif) {
            const QVariant ref = tarifs.value(QStringLiteral("TTRF_REFFOURN"));
            if (ref.isNull())
                throw core::AppError(core::ErrInvalidUseOfNull,
                                     QStringLiteral("Utilisation incorrecte de Null"));
            refFourn = ref.toString();
            const qint64 d = tarifs.toInt(QStringLiteral("TTRF_DELAI"));
            delai = qint16(d != 0 ? d : (article ? arti->toInt(QStringLiteral("TARTI_DL")) : 0));
            prixUnitaire = exige(tarifs, QStringLiteral("TTRF_Punit"));
            const double max1 = tarifs.toDouble(QStringLiteral("TTRF_maxtranche1"));
            const double max2 = tarifs.toDouble(QStringLiteral("TTRF_maxtranche2"));
            if (max1 != 0 && quantite > max1)
                prixUnitaire = exige(tarifs, QStringLiteral("TTRF_Punit2"));
            if (max2 != 0 && quantite > max2)
                prixUnitaire = exige(tarifs, QStringLiteral("TTRF_Punit3"));
        } else if (article) {
            prixUnitaire = arti->toDouble(QStringLiteral("TARTI_PMP"));
            delai = qint16(arti->toInt(QStringLiteral("TARTI_DL")));
        } else {
            prixUnitaire = 0;
            delai = 0;
        }
    } catch (const std::exception &) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        forms::messageBox(core::TRAD(QStringLiteral("Erreur proc Control_Tarif")) + QStringLiteral(" : ") +
                          e.description);
    }
}

bool Control_Remise(const QString &categorie, const QString &classe, double &taux1, double &taux2,
                    qint16 liste, bool silencieux)
{
    tremi();
    taux1 = 0;
    taux2 = 0;
    if (classe.isEmpty())
        return false;
    if (!lireTaux(categorie, classe, taux1, taux2))
        return false;
    const bool question = (liste == 1 && taux1 == 0) || (liste == 2 && taux2 == 0);
    if (!question || silencieux)
        return true;
    db::Recordset *arti = core::ctx().Rs_TARTI.get();
    const QString article =
        arti && !arti->eof() && !arti->bof() ? arti->text(QStringLiteral("TARTI_CODART")) : QString();
    const QString text = core::TRAD(
        QStringLiteral("Classe de remise ") + classe +
        QStringLiteral(": Taux de remise à 0% pour cet article et cette catégorie de client.") +
        QStringLiteral("\r\n\r\n") + QStringLiteral("Par défaut la remise client sera appliquée.") +
        QStringLiteral(" Appliquer ce taux de remise 0% ? "));
    return desktop::msgBox(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No,
                           QStringLiteral("Article ") + article) == QMessageBox::Yes;
}

void Taux_Remise(const QString &categorie, const QString &classe, double &taux1, double &taux2)
{
    tremi();
    taux1 = 0;
    taux2 = 0;
    lireTaux(categorie, classe, taux1, taux2);
}

std::optional<double> Prix_Plancher(double prix, const QVariant &plancher)
{
    const double f = plancher.isNull() ? 0 : plancher.toDouble();
    if (f != 0 && prix < f)
        return f;
    return std::nullopt;
}

double Remise_Classe(double remiseClient, const QString &categorie, const QString &classe, qint16 liste)
{
    double taux1 = 0, taux2 = 0;
    if (Control_Remise(categorie, classe, taux1, taux2, liste))
        return liste == 1 ? taux1 : taux2;
    return remiseClient;
}

double Arrondi_Condi(double quantite, const QVariant &condi, qint16 nbrdec)
{
    const double pack = condi.isNull() ? 0 : condi.toDouble();
    if (pack == 0)
        return quantite;
    if (core::Arrondi(pack, nbrdec) == core::Arrondi(quantite, nbrdec))
        return quantite;
    // Whole packs towards zero first, then one more away from zero for what is left over.
    const double parts = std::trunc(quantite / pack);
    if (!std::isfinite(parts) || std::fabs(parts) >= 9.0e18)
        return quantite;
    qint64 paquets = qint64(parts);
    if (std::fabs(quantite) > std::fabs(double(paquets) * pack))
        paquets += quantite < 0 ? -1 : 1;
    return core::Arrondi(core::Decimal(double(paquets)) * core::Decimal(pack), nbrdec);
}

double Arrondi_Condi(const QString &code, double quantite)
{
    core::Context &c = core::ctx();
    if (!c.Rs_TARTI || code.isEmpty())
        return quantite;
    if (!c.Rs_TARTI->seek(QStringLiteral("="), {code}))
        return quantite;
    return Arrondi_Condi(quantite, c.Rs_TARTI->value(QStringLiteral("TARTI_CONDI")), c.Stock_NBRDEC);
}

QString Texte_Tranche(double plafond, FormeTranche forme)
{
    QString nombre;
    if (forme == FormeTranche::Fenetre) {
        nombre = forms::numberText(plafond);
    } else {
        nombre = forms::numberText(plafond, QLatin1Char('.'));
        if (plafond >= 0)
            nombre.prepend(QLatin1Char(' '));
    }
    return QStringLiteral("Par tranche de ") + nombre;
}

QString Texte_Disponible(const QString &libelle, double quantite)
{
    return libelle + forms::numberText(quantite);
}

} // namespace reference
