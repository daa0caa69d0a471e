#pragma once

class TfmPrincipal;

// The main window's keys for the shop's own windows: F8 the closing report of the day the
// picker shows, F9 the shop's data.
void instalarTeclasFechamento(TfmPrincipal* principal);
