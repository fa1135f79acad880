#include "ui/ongletfiche.h"

#include "core/errors.h"
#include "core/trad.h"
#include "forms/containers.h"
#include "forms/form.h"
#include "forms/gridbase.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/focus.h"
#include "ui/formdata.h"

#include <QCoreApplication>
#include <QLayout>
#include <QScreen>
#include <algorithm>
#include <exception>
#include <utility>

namespace ui {

// --- The record's keys

void OngletFiche::installer(forms::Form *fenetre, forms::TabControl *onglet, forms::RecordControl *data,
                            TouchesFiche touches)
{
    m_fenetre = fenetre;
    m_onglet = onglet;
    m_data = data;
    m_touches = std::move(touches);
    QObject::connect(fenetre, &forms::Form::saveRequested, fenetre, [this] {
        int key = forms::KeyF10;
        toucheBas(&key);
    });
    QObject::connect(fenetre, &forms::Form::listRequested, fenetre, [this] {
        int key = forms::KeyF8;
        toucheBas(&key);
    });
}

void OngletFiche::toucheBas(int *keyCode)
{
    try {
        if (m_onglet->tab() != 1)
            return;
        if (*keyCode == forms::KeyF10)
            f10(keyCode);
        else if (*keyCode == forms::KeyF8)
            f8(keyCode);
    } catch (const std::exception &) {
        piege("form_keydown");
    }
}

void OngletFiche::piege(const char *procedure)
{
    if (!m_touches.piege)
        throw;
    m_touches.piege(procedure);
}

void OngletFiche::f10(int *keyCode)
{
    if (m_touches.f10Consomme)
        *keyCode = 0;
    if (m_touches.enregistrementOffert && !m_touches.enregistrementOffert())
        return;
    if (m_touches.enregistrer)
        m_touches.enregistrer();
}

void OngletFiche::f8(int *keyCode)
{
    *keyCode = 0;
    if (m_touches.creation && m_touches.creation()) {
        forms::beep();
        return;
    }
    const bool saisie =
        !m_touches.sansControleSaisie && (m_touches.saisie ? m_touches.saisie() : Saisie_En_Cours(m_fenetre));
    if (saisie) {
        forms::beep();
        forms::messageBox(core::TRAD(m_touches.messageSaisie));
    } else {
        m_onglet->setTab(0);
    }
    if (m_touches.focus)
        m_touches.focus(m_onglet->tab());
}

// --- The tab guard

bool OngletFiche::quitterFiche(int previousTab)
{
    if (m_garde || m_onglet->tab() != 0 || previousTab != 1)
        return false;
    focusOnglet();
    return m_onglet->tab() == 1;
}

void OngletFiche::focusOnglet()
{
    if (m_garde)
        return;
    try {
        garder();
        if (m_touches.focus)
            m_touches.focus(m_onglet->tab());
    } catch (const std::exception &) {
        piege("sst_onglet_gotfocus");
    }
}

bool OngletFiche::garder()
{
    if (m_garde || m_onglet->tab() != 0 || !m_data || !m_data->recordset())
        return false;
    m_garde = true;
    try {
        int tab = 0;
        Controle_Onglet(m_fenetre, m_data, tab);
        // The turn back settles (the page shown, its layout) before the window goes on.
        if (m_fenetre->isVisible())
            QCoreApplication::processEvents();
    } catch (...) {
        m_garde = false;
        throw;
    }
    m_garde = false;
    return m_onglet->tab() == 1;
}

// --- The grid-width calibration

double Largeur_Colonnes(const forms::GridBase *grille, bool avecCachees)
{
    double somme = 0;
    for (int col = 1; col <= grille->maxCols(); ++col)
        if (avecCachees || !grille->colHidden(col))
            somme += grille->colWidthTwips(col);
    return somme;
}

void Rcalibrage(QWidget *fenetre, forms::TabControl *onglet, QWidget *barre, double besoin,
                const std::function<void(const Calibrage &)> &grilles, double marge)
{
    try {
        const double largeur = forms::widthTwips(fenetre);
        if (largeur >= besoin)
            return;
        // The widths are the toolkit's twips: no conversion of the grids' own unit is needed.
        Calibrage c;
        c.besoin = besoin;
        c.parTwip = fenetre->width() / std::max(1.0, largeur);
        // The room the screen leaves right of the window's left edge, less its frame and margins.
        const QRect zone = fenetre->screen()->availableGeometry();
        const QRect cadre = fenetre->frameGeometry();
        const QMargins marges = fenetre->layout() ? fenetre->layout()->contentsMargins() : QMargins();
        const int place = zone.right() + 1 - std::max(zone.left(), cadre.left()) -
                          (cadre.width() - fenetre->width()) - marges.left() - marges.right();
        c.onglet = std::max(0, std::min(c.pixels(besoin + marge), place));
        onglet->setMinimumWidth(c.onglet);
        if (barre)
            barre->setMinimumWidth(c.onglet);
        if (grilles)
            grilles(c);
    } catch (const std::exception &e) {
        forms::messageBox(QStringLiteral("Rcalibrage : ") + core::errorInfo(e).description);
    }
}

} // namespace ui
