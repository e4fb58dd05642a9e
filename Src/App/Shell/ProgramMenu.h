#pragma once

class CSMenu;

// Empties the menu and fills it with the program-wide commands every page
// offers: help, the languages (the current one checked), the skins (the
// current one checked), the plug-in folder, settings and about. Chosen
// commands reach the menu's owner, which hands them to the main window.
void PrepareProgramMenu(CSMenu* menu);
