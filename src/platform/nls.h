// National-language services: the user's country formats.
#pragma once

#include "platform/types.h"

APIRET DosQueryCtryInfo(ULONG cb, const COUNTRYCODE* pcc, COUNTRYINFO* pci, ULONG* pcbActual);
