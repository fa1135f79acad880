#pragma once

#include <QString>
#include <QUrl>

namespace ui {

// Installation settings of the geocoding service (VOLSKAR.ini of the family folder):
// "Geocodage/Adresse", the scheme and host (and optional path) of the service; it must be set,
// the default names no real service (https://geocodage.invalid). "Geocodage/Delai", the time
// limit of a request in seconds (15 by default).
inline constexpr auto cleAdresseGeocodage = "Geocodage/Adresse";
inline constexpr auto cleDelaiGeocodage = "Geocodage/Delai";

// Error number of every failure of a geocoding request (raised to the caller's trap).
inline constexpr int ErrGeocodage = 440;

// An address as a query value: each blank becomes "+", letters A-Z a-z, digits, "-", "_", "."
// and "~" stay, every other character is written "%XX" per byte of its UTF-8 form.
QString encodeAddress(const QString &address);

// The request for an address: the service's base address followed by
// "/maps/api/geocode/xml?sensor=false&address=" and the encoded address. Throws core::AppError
// when the base address is not an http or https address with a host.
QUrl geocodingUrl(const QString &address);

// The coordinates of a postal address: "<latitude>, <longitude>" as the service's answer writes
// them, or the empty text when the answer's status is not "OK" (no match, refused, quota).
// Runs on the calling thread; the windows keep painting and take no input meanwhile. A request
// that fails or times out, an answer that is not XML, without a status, or with an "OK" status
// whose coordinates are missing or not numbers raises core::AppError(ErrGeocodage) to the caller.
QString Coord_GPS(const QString &address);

} // namespace ui
