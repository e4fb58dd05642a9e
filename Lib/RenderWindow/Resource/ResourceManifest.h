#pragma once
// The skin images and string-table keys the toolkit relies on. The resource
// generator draws exactly these images, the loader cuts its strips by these
// cell widths, and the manifest test checks the built resources against this
// table, so a missing picture or a shifted icon index fails a test instead of
// showing a blank. Plain data only: the generator includes it too.

#include <cstring>

enum class ResourceFolder { Basic, Skin };

struct RESOURCE_IMAGE {
    const char* name;
    ResourceFolder folder;
    int cellWidth; // the whole width for single pictures
    int cellCount; // 1 for single pictures
    int height;
};

inline constexpr RESOURCE_IMAGE kResourceImages[] = {
    // The toolkit's own pictures, loaded at start-up.
    {"frame.png", ResourceFolder::Basic, 64, 1, 64},
    {"btn.png", ResourceFolder::Basic, 40, 1, 32},
    {"roundframe.png", ResourceFolder::Basic, 40, 1, 40},
    {"tabtitlebk.png", ResourceFolder::Basic, 40, 1, 24},
    {"digi.png", ResourceFolder::Basic, 20, 11, 30},
    {"smalldigi.png", ResourceFolder::Basic, 5, 11, 7},
    {"scrollbar.png", ResourceFolder::Basic, 12, 1, 40},
    // The icon list, in list order: its indices are positional.
    {"checkbox.png", ResourceFolder::Basic, 20, 4, 20},
    {"expand.png", ResourceFolder::Basic, 16, 2, 16},
    {"ratio.png", ResourceFolder::Basic, 20, 4, 20},
    {"indicator.png", ResourceFolder::Basic, 12, 6, 12},
    {"menuicon.png", ResourceFolder::Basic, 16, 2, 16},
    {"mpanel.png", ResourceFolder::Basic, 40, 2, 40},
    // Focus marker and tooltip frames (the pointer frame has corners 19 x 9
    // and a 5-pixel pointer whose tip is at x = 13).
    {"kbd.png", ResourceFolder::Basic, 24, 1, 24},
    {"tip.png", ResourceFolder::Basic, 40, 1, 40},
    {"tippoint.png", ResourceFolder::Basic, 49, 1, 28},
    // Dialogs and the window frame's buttons.
    {"dialogframe.png", ResourceFolder::Basic, 64, 1, 64},
    {"defwndicon.png", ResourceFolder::Basic, 24, 1, 24},
    {"close.png", ResourceFolder::Basic, 16, 1, 16},
    {"cross.png", ResourceFolder::Basic, 16, 1, 16},
    {"minimal.png", ResourceFolder::Basic, 16, 1, 16},
    {"full_screen_dian.png", ResourceFolder::Basic, 16, 1, 16},
    {"recover_dian.png", ResourceFolder::Basic, 16, 1, 16},
    // Slider: track (corners 25 x 5), knob and the plus and minus buttons.
    {"sliderbar.png", ResourceFolder::Basic, 60, 1, 20},
    {"slider.png", ResourceFolder::Basic, 16, 1, 16},
    {"add.png", ResourceFolder::Basic, 16, 1, 16},
    {"sub.png", ResourceFolder::Basic, 16, 1, 16},
    // Edit-field context menu and property list.
    {"menucopy.png", ResourceFolder::Basic, 16, 1, 16},
    {"menucut.png", ResourceFolder::Basic, 16, 1, 16},
    {"menupaste.png", ResourceFolder::Basic, 16, 1, 16},
    {"menuundo.png", ResourceFolder::Basic, 16, 1, 16},
    {"menuredo.png", ResourceFolder::Basic, 16, 1, 16},
    {"propedit.png", ResourceFolder::Basic, 16, 1, 16},
    // Pictures that widgets and pages load from the skin folder.
    {"title.png", ResourceFolder::Skin, 160, 1, 32},
    {"messagebox.png", ResourceFolder::Skin, 64, 4, 64}, // information, question, warning, error
    {"picviewtool.png", ResourceFolder::Skin, 28, 5, 28}, // zoom in, zoom out, move, real size, best fit
    {"folderthumb.png", ResourceFolder::Skin, 200, 1, 200},
    {"unknownthumb.png", ResourceFolder::Skin, 128, 1, 128},
    {"imgtype.png", ResourceFolder::Skin, 20, 8, 20}, // file types 1..8
    {"exif.png", ResourceFolder::Skin, 24, 1, 12},
    // The photo library's folder trees: cells 4 folder, 5 folder holding
    // pictures, 6 collapsed and 7 expanded marks.
    {"foldertree.png", ResourceFolder::Skin, 16, 8, 16},
    // The album's photo grid: the watermark in its lower right corner.
    {"camera.png", ResourceFolder::Skin, 160, 1, 120},
    // The album's folder page: back, forward, up, new folder, favourites.
    {"prev.png", ResourceFolder::Skin, 16, 1, 16},
    {"next.png", ResourceFolder::Skin, 16, 1, 16},
    {"up.png", ResourceFolder::Skin, 16, 1, 16},
    {"newfolder.png", ResourceFolder::Skin, 16, 1, 16},
    {"fav.png", ResourceFolder::Skin, 16, 1, 16},
    // The tags dialog's buttons: 0 left, 1 the typed tag into the photo's
    // list, 2 the library tag into it.
    {"arrow.png", ResourceFolder::Skin, 16, 3, 16},
    // The application shell: main tab frame, help button, menu icon strip.
    {"maintabframe.png", ResourceFolder::Skin, 64, 1, 64},
    {"help.png", ResourceFolder::Skin, 16, 1, 16},
    {"menuicon.png", ResourceFolder::Skin, 16, 29, 16},
    // The editing tools' icon strip.
    {"toolbar.png", ResourceFolder::Skin, 24, 17, 24},
    // The edit page's adjustment panel: its film-strip background (a
    // nine-grid with 80 x 68 corners), the command groups' icons (0
    // transform, 1 exposure, 2 colour, 3 enhancement, 4 masking) and the
    // menu button's icon.
    {"film.png", ResourceFolder::Skin, 180, 1, 240},
    {"adjust.png", ResourceFolder::Skin, 80, 5, 60},
    {"menu.png", ResourceFolder::Skin, 24, 1, 12},
    // The edit page's tool pane: the no-tool button.
    {"no.png", ResourceFolder::Skin, 24, 1, 24},
    // The history pane: undo, redo, automation batch and the automation mark
    // (its top-left 16 x 16 pixels).
    {"history.png", ResourceFolder::Skin, 28, 4, 28},
    // The layers and masks panes' strips: 0 new, 1 delete, 2 merge, 3 rename,
    // 4 export, 5 more, 6 saved selection to selection, 7 selection to
    // saved selection, 8 up, 9 down; the row's eye and the blend label's
    // arrow.
    {"layertool.png", ResourceFolder::Skin, 28, 10, 28},
    {"eye.png", ResourceFolder::Skin, 20, 1, 16},
    {"right.png", ResourceFolder::Basic, 12, 1, 16},
    // The extraction workspace and the edit view: the zoom strip (zoom in,
    // zoom out, real size, best fit), then the edit view's page buttons by
    // their cells (4 save, 5 wizard, 6 information, 8 add a picture, 10
    // print); the mask tool page's items and the finish button's tick.
    {"editview.png", ResourceFolder::Skin, 24, 11, 24},
    // The edit view's selection panel: delete, feather, smart erase, more.
    {"selection.png", ResourceFolder::Skin, 20, 4, 20},
    {"masktool.png", ResourceFolder::Skin, 24, 13, 24},
    // The extraction wizard's tiles: stroke, inside/outside, chroma key.
    {"matwizard.png", ResourceFolder::Skin, 100, 3, 80},
    {"ok.png", ResourceFolder::Skin, 24, 1, 24},
    // The crop tool's lock button: locked, open.
    {"lock.png", ResourceFolder::Skin, 16, 2, 16},
    // The transform tool's modes: keep ratio, keep shape, (unused), free.
    {"freetrans.png", ResourceFolder::Skin, 24, 4, 24},
    // The free crop tool's demonstration photo.
    {"freecropdemo.jpg", ResourceFolder::Skin, 480, 1, 260},
    // The shape-change tool's undo and reset buttons.
    {"undoreset.png", ResourceFolder::Skin, 24, 2, 24},
    // The text tool: underline, italic, bold, three alignments, line
    // spacing, antialias on and off, the confirm tick.
    {"texttool.png", ResourceFolder::Skin, 24, 10, 24},
    // The inside/outside panel: 0 outline, 1 seed, 2 stroke, 3 stroke eraser,
    // 4 the matting button, 5 show marks, 6 both marks, 7 brush, 8 regions,
    // 9 lasso.
    {"inouttool.png", ResourceFolder::Skin, 24, 10, 24},
    // The next steps after an extraction: new background, more, delete
    // outside, separate, to layer, preset background.
    {"aftermat.png", ResourceFolder::Skin, 80, 6, 80},
    // The eyedropper of the re-matte brush and the chroma-key panel.
    {"picker.png", ResourceFolder::Skin, 24, 1, 24},
    // The chroma-key panel's history strip (28-pixel cells, followed there by
    // the inside/outside strip): undo, redo, batch, clear.
    {"history.png", ResourceFolder::Skin, 28, 4, 28},
    // The about box (the version line ends at x 529, its top at y 279).
    {"about.png", ResourceFolder::Skin, 560, 1, 320},
    // The save dialog: tile icons (project, JPEG, PNG, save back, other
    // formats) and the bracket towards the preset list.
    {"save.png", ResourceFolder::Skin, 48, 5, 48},
    {"include.png", ResourceFolder::Skin, 20, 1, 64},
    // The filter dialogs' view-mode strip: before, after, top and bottom,
    // side by side, on the document, blend mode, mask set, no mask.
    {"viewmode.png", ResourceFolder::Skin, 16, 8, 16},
    // The stereo dialog's buttons: swap, side by side, red-blue.
    {"3dmerge.png", ResourceFolder::Skin, 24, 3, 24},
    // The curve dialogs' tools: 8-bit, 16-bit, straight, smooth, pick, auto,
    // adaptive.
    {"curvetool.png", ResourceFolder::Skin, 24, 7, 24},
    // The content-aware resize's corner handle (its corner at the bottom
    // right).
    {"corner.png", ResourceFolder::Skin, 24, 1, 24},
    // The variations dialog's illustrations: exposure mode, colour mode.
    {"visual.png", ResourceFolder::Skin, 120, 2, 120},
    // The canvas size dialog's arrows: left, up, right, down.
    {"Arrow.png", ResourceFolder::Skin, 16, 4, 16},
    // The handle of the tone maker's share bar.
    {"rgbblend.png", ResourceFolder::Skin, 16, 1, 16},
    // The rotation and barrel dialogs' slider ends: turn left, turn right,
    // pincushion, barrel.
    {"rotateandbarrel.png", ResourceFolder::Skin, 24, 4, 24},
    // The generated background's styles: plain, linear, radial, reflected.
    {"graphstyle.png", ResourceFolder::Skin, 40, 4, 40},
    // The batch print dialog: add photo, remove, add a copy, a copy to all,
    // save size, preset row, custom row, delete size, next, previous, full
    // sheet.
    {"batchprint.png", ResourceFolder::Skin, 16, 11, 16},
    // The album's search page: node icons (0 date, 1 catalogs, 2 tag root,
    // 3 tag, 4 collapsed, 5 expanded, 7 without EXIF, 8 place) and tool
    // bar (new, set up and remove catalog, name a place, refresh).
    {"searchnode.png", ResourceFolder::Skin, 16, 9, 16},
    {"searchpagetool.png", ResourceFolder::Skin, 24, 5, 24},
    // The EXIF dialog's groups: file, general, camera, GPS.
    {"exiftag.png", ResourceFolder::Skin, 16, 4, 16},
    // The album page's tool bar (see the generator for the cells), followed
    // there by the extraction item's picture as cell 14.
    {"albumtools.png", ResourceFolder::Skin, 32, 14, 32},
    {"message.png", ResourceFolder::Skin, 32, 1, 32},
    // The star light's shapes (the green is the shape): four, six and eight
    // rays, a cross with short diagonals, five rays, twelve fine rays.
    {"starlight.png", ResourceFolder::Skin, 128, 6, 128},
    // The lens blur's apertures (the green is the shape): circle, hexagon,
    // pentagon, octagon, triangle, square, diamond, heart, star, ring,
    // heptagon, cross.
    {"aperture.png", ResourceFolder::Skin, 128, 12, 128},
    // The deblurring's sample picture, with sharp detail.
    {"blurtest.png", ResourceFolder::Skin, 160, 1, 100},
    // The printing-screen sizes: small, medium, big.
    {"descreen.png", ResourceFolder::Skin, 60, 3, 60},
    // The colour enhancement's mark on the chosen view.
    {"bigcheck.png", ResourceFolder::Skin, 64, 1, 64},
    // The editing wizard: its choices' icons (0 click to set, 1 variations,
    // 2 dynamic range, 3 automatic colour, 4 free rotation, 5 barrel
    // distortion, 6 free crop, 7 purple fringe, 8 noise, 9 print dots, 10
    // fine sharpening, 11 local contrast, 12 haze, 13 red eyes, 14 shape, 15
    // spots, 16 skin) and its tiles' sample pictures, sized for the board's
    // 70 x 60 cells.
    {"wizard.png", ResourceFolder::Skin, 50, 17, 50},
    {"EXPOSURE.jpg", ResourceFolder::Skin, 200, 1, 100},
    {"COLOR.jpg", ResourceFolder::Skin, 200, 1, 100},
    {"CONTRASTY.jpg", ResourceFolder::Skin, 180, 1, 110},
    {"noise.jpg", ResourceFolder::Skin, 160, 1, 110},
    {"LENSERROR.jpg", ResourceFolder::Skin, 200, 1, 110},
    {"PORTRAIT.jpg", ResourceFolder::Skin, 200, 1, 110},
    {"VIVIDCOLOR.jpg", ResourceFolder::Skin, 110, 1, 70},
    {"inpaint.jpg", ResourceFolder::Skin, 110, 1, 70},
    {"instantfilter.png", ResourceFolder::Skin, 110, 1, 70},
};

// Every key the toolkit, the image core and the engines look up ("errinit"
// and "errmem" are built in; "logpath" is optional and switches the log on).
inline constexpr const char* kResourceKeys[] = {
    "bmnormal", "bmdarken", "bmlighten", "bmmul", "bmscreen", "bmoverlay", "bmhardlight", "bmsoftlight", "bmdif",
    "mtipDarken", "mtipLighten", "mtipMul", "mtipScreen", "mtipOverlay", "mtipHard", "mtipSoft", "mtipdif",
    "failedmaskbycavaschanged", "dlgUpdateUINT", "dlgUpdateRange", "sliderInputTip", "sliderInputValue",
    "sliderInputFormat", "Copy", "Cut", "Paste", "Undo", "Redo", "SelectAll", "EditReset", "Command", "zoomin",
    "zoomout", "realsize", "bestfit", "Unknown", "propUpdateErr", "badchromakeycolor", "inprog",
    "maskBuildSegment", "msgboxTitle", "msgboxOK", "msgboxYes", "msgboxNo", "msgboxNoMore",
    // The application shell.
    "Album", "Go Album", "btnHelp", "closeProgram", "algorithmerror", "unexpect", "restartTosee", "defaultLang",
    "dlgProgress",
    // The host-editor plug-in modes.
    "pluginLayer", "pluginnopage", "pluginapply", "pluginapplyask",
    // The extraction workspace and the shell's shared controls it uses.
    "dlgColor", "btnMoreColors",
    // The edit pages.
    "hisopen", "Cannotopenfile", "memlimit32", "crashfound", "onclosesave",
    // The extraction page, the mask view and the mask tool page.
    "pagemaskgeneraltool", "maskreturn", "Cancel", "cancelmatwar", "start", "zoomin_panel", "zoomout_panel",
    "maskviewOrginal", "maskviewNormal", "maskviewBW", "maskviewMask", "maskviewColor", "hisundo", "hisredo",
    "hisMaskPaint", "setbrushshort", "setbrush",
    // The inside/outside extraction page, its panel and tools.
    "pageInout", "masksettings", "maskOutside", "maskInside", "maskInPolygon", "maskOutPolygon", "maskInFree",
    "maskOutFree", "maskInInject", "maskOutInject", "maskInPaint", "maskOutPaint", "maskInSegment", "maskOutSegment",
    "maskStrokeinTool", "maskStrokemidTool", "maskStrokeoutTool", "maskinoutshowin", "maskinoutshowout", "SmartKeep",
    "SmartDrop", "maskMasklevel", "maskinoutcreat", "maskinoutapply", "hisInoutMatte", "dlgReset", "mask", "polygon",
    // The chroma-key extraction page and its panel.
    "pageBluescreen", "backgroundpicker", "maskSensitive", "maskFeather", "maskEdgerefine", "maskRemovereflection",
    "dlgpx", "batchChromakey", "CurrentPhoto", "hisBlueMatte",
    // The modify lasso.
    "maskModify", "hisMaskSel",
    // The extraction hand-off and the next steps after it.
    "dlgAfterMat", "matKeepMask", "matSavePng", "matChangeBack", "matChangeBackTip", "PresetBack",
    "PresetBackTip", "popupfore", "popupTip", "matduplicate", "matDupTip", "matDelete", "matDeleteTip", "matSeperate",
    "matSepTip", "matBlurBack", "matFilter", "matTone", "matDegrad", "Film adjustion", "menuColorAdjust", "menuExCurve",
    "menuColorCurve", "menuColorMix", "matLayer", "aftermatfailed", "AllSupportFile",
    // The refinement brushes.
    "maskPaintTool", "maskMattingTool", "maskDesatTool", "maskFeatherTool", "maskDesatHue", "maskto",
    "maskDesatTo", "recovorgcolor", "smartedge", "rematte", "rematpaint", "maskmattefore", "rematsetfore",
    "maskmattebk", "rematsetbk", "maskmattecolortip", "rematreset", "similarcolor",
    // The task upload and the extraction wizard.
    "submittask", "dlgTask", "taskName", "taskEmail", "taskMessage", "taskUnencrypted", "taskSubmit",
    "dlgInvalidSubmit", "taskSent", "taskNoConnection", "taskRejected", "taskFailed", "taskBusy",
    "dlgMatWizard", "dlgMWStroke", "dlgMWStrokeTip", "dlgMWInOut", "dlgMWInOutTip", "dlgChroma", "dlgChromaTip",
    // Brush and new-layer dialogs.
    "dlgBrush", "brushSize", "brushSoftness", "brushOpacity", "dlgNewLayer", "newLayerName", "newLayerFill",
    "newLayerPick", "dlgDemo",
    // The save dialog.
    "dlgSave", "quickSaveTitle", "quickSaveTip", "SaveProject", "ProjTip", "SaveBackTip", "SaveJpeg", "JpegTip",
    "SaveOther", "Save PNG", "PNGTip", "Askoverwriteorg", "ErrorSave", "saveotherformatfilter",
    "jpgfilter",
    // The selection tools.
    "Lastarea", "toolPolygon", "toolRectSel", "toolRoundSel", "toolFreeSel",
    // The brush tools.
    "toolFreePaint", "toolCamera", "toolSetcolor", "paintinvisible", "hisFreePaint", "hisCamera",
    "toolRepair", "toolRedeye", "selinpaint", "smarterasefaild", "hisTempPainting", "hisRedeye",
    // The colour-range selection.
    "toolRange", "dlgColorRange", "crWholeLayer", "crWithin", "crColour", "crHighlights", "crMidtones", "crShadows",
    "crEdges", "crPresets", "crReplace", "crAdd", "crSubtract", "crShowMask", "crShowLayer", "dlgCRPreview",
    "atleastonesel", "errselcolor", "Red", "Yellow", "Green", "Cyan", "Blue", "Magenta", "selSkin",
    // The aspect-ratio lock dialog.
    "dlgLock", "lockOn", "lockWidth", "lockHeight", "lockPresets", "dlgAdd to preset", "Remove current",
    "Valuenotzero", "dlgPreset", "Give a name",
    // The crop tool.
    "toolCrop", "cropProp", "Cropwarning", "hisCrop",
    // The free crop tool.
    "toolFreeCrop", "freecropnolayer", "freecropwarning", "hisfreecrop", "demonstration",
    // The shape-change tool.
    "toolShape", "undoredo", "resetorg", "hisShape",
    // The move tool.
    "toolMove", "toolMoveNothing", "hisMove",
    // The transform tool.
    "toolTrans", "toolCannotTrans", "histrans", "confirmtrans", "transkeepratio", "transkeepshape", "transfree",
    // The text tool.
    "toolText", "text", "textFont", "textSize", "textSizeTip", "textColor", "textUnderline", "textItalic", "textBold",
    "textAlign", "textLinespace", "textAias", "textConfirm", "hisText",
    // The filter dialogs.
    "viewBefore", "viewAfter", "viewCompH", "viewCompV", "viewPreview", "viewBlendMode", "viewMask",
    "menuMaskSelAll", "menuMaskSelCur", "errorApply", "btnApply",
    // The HDR and stereo dialogs.
    "dlgHDR", "hdrShadow", "hdrMid", "hdrHigh", "hdrEnhance", "hdrRadius", "dlg3D", "dlg3DSwap", "dlg3DLeftRight",
    "dlg3DRedBlue", "dlg3DAlign", "mpofile",
    // The edit page's commands without a dialog.
    "hisRR", "hisRL", "hisFH", "hisFV", "hisAutoLevel", "hisAutoContrast", "menuColorAuto", "hisSharpen",
    "hisSharpenTexture", "hisEdgeShrink", "menuBlur", "selfeather", "radiusinpixel", "menuSelExpand",
    "menuSelShrink", "menuSelEdge", "radiusinpixel32", "pastelayer", "hisPaste", "layerlimit",
    // The edit page's tool pane.
    "tools", "notool",
    // The edit page's history pane.
    "history", "hisrobot", "NoAutomation", "NoAutomationwarning",
    // The edit page's layers pane.
    "layers", "new layer", "del layer", "merge layer", "edit layer", "save layer", "moveup", "movedown",
    "hisHideShowLayer", "hisLayerOpacity", "hisChangeBlendMode", "menublanklayer", "menuloadlayer", "menuduplayer",
    "menuPaste", "delLayer", "hismergedown", "changelayername", "hischangeLayerName", "hisLayerChange", "LayerCount",
    "newlayer", "newLayername",
    // The edit page's masks pane.
    "masks", "mask2sel", "sel2mask", "del sel", "more...", "InputChannelName", "Areaexist",
    // The effect dialogs.
    "dlgCurve", "hisCurve", "channelRGB", "channelR", "channelG", "channelB", "channelY", "8bitTip", "16bitTip",
    "Autocurve", "Adaptivecurve", "bitmodeChangeWarning", "curveReset", "dlgHSBCurve", "hisHSBCurve", "dlgHue", "dlgSat",
    "dlgLumin", "VisualChanges", "ExposureVisual", "ColorVisual", "VisualTip",
    "dlgCAR", "CAR", "carRatio", "carMask", "carAnalysing", "dlgCustom", "dlgNone", "nomasktoselect",
    "CavasChangeToDeleteMask", "dlgImageSize", "hisIS", "isWidth",
    "isHeight", "isKeepRatio", "isSpread", "isSharpen", "isDetail", "Nearest Neighbor", "Biliner", "BiCubic",
    "Advanced", "ISX2", "dlgCavasSize", "hisCavasSize", "colorpicker", "csWidth", "csHeight", "csAnchor", "csFill",
    "dlgToneMaker", "hisToneMaker", "dlgShadow", "dlgMid", "dlgHigh", "refColorTip", "tmShares", "tmOpacity",
    "tmAmount", "tmColours", "dlgGradient", "hisGradient", "GradientFrom", "GradientTo", "grExposureMode",
    "grColourMode", "grExposure", "grAmount", "grRotation", "grBand", "Free Rotate", "Correct Barrel Distort",
    "hisRotate", "hisBarrel", "frCrop",
    "dlgBlur", "hisAdvBlur", "blRadius", "dlgDiffuse", "hisDiffuse", "dfMix", "dfAdd",
    "dfRadius", "dfAmount", "dfHighlight", "dfShadow", "dlgStarlight", "hisStarlight", "slShape", "slWhite", "slColour",
    "slRadius", "slHighlight", "slAmount", "slRotate",
    "dlgNR", "hisNR", "nrFull", "nrColourOnly", "nrAmount", "nrCleanColour", "nrFiner",
    "dlgSkin", "hisSkin", "skPicker", "skPink", "skLight", "skRadius", "skAmount", "skNoiseReduction", "skTexture",
    "dlgAddNoise", "hisAddNoise", "anFading", "anFilm", "anPhoto", "anGrain", "anScratch", "anCorner",
    "dlgLensBlur", "hisLensBlur", "lbShape", "lbRadius", "lbHighlight", "lbRotate", "lbFocus", "depthPlain",
    "depthTunnel", "depthHorizon",
    "dlgDeblur", "hisDeblur", "dbGauss", "dbLens", "dbShake", "dbSize", "dbAngle", "dbSample", "dlgAntiShake",
    "hisAntiShake", "asNote",
    "dlgDescreen", "hisDescreen", "dsSize", "dlgSmall", "dlgMedium", "dlgBig", "dsLumaOnly", "dlgDefog", "hisDefog",
    "dfgAmount", "dlgPurple", "hisPurpleFringe", "pfColour", "pfChannels", "pfRed", "pfBlue", "dlgSketch",
    "hisSketch", "skDarkness", "skStrokes", "skColour", "dlgThreshold", "hisThreshold", "TM_fix", "TM_adaptive",
    "TM_Diffuse", "TM_Halftone", "thThreshold", "thLevel", "thSize", "dlgFilm", "hisFilmAdjust", "fmExposure",
    "fmTone", "fmTemperature", "fmColourContrast", "fmGrain", "fmSharpness",
    // The generated background.
    "dlgGraphBack", "graphStyle", "graphShadow", "graphSoftness", "graphOpacity", "NewGraphicLayer",
    // The batch dialog.
    "dlgBatch", "batRemoveScheme", "batReplace", "batBeside", "batBrowse", "batKeepName", "batNumber", "batNameText",
    "fmtJpg", "fmtBmp", "fmtPng", "AsSubfix", "AsPrefix", "Noscheme", "Addfile", "DelFile", "SelectFolder",
    "Defaultjpgpreset", "jpgpresettip", "schemetip", "FailedToLoadScheme", "Askoverwrite", "ErrOpeninbat", "Errinbat",
    "IgnoreNoFileinbat", "ErrBatSave", "BatchSameOutput", "BatchWritesSource",
    // The batch print dialog.
    "dlgBatchPrint", "dlgAddPhoto", "dlgRemoveCopy", "dlgAddCopy", "dlgAddCopyAll", "dlgSavePapersize",
    "dlgDeleteSizePreset", "addfullcopy", "dlgCustomPrintSize", "CustomizeCopy", "pagescount", "dlgCropCrop",
    "dlgCropLeave", "dlgCropSmart", "dlgCropCAR", "Cannotfitin", "PreparingCopies", "errwhenprintprepare", "bpArrange",
    "bpPrint", "printcancelled", "printfailed",
    // The scheme maker and its resize question.
    "dlgMakeBatch", "mbRemove", "mbSave", "mbRun", "SchemecannotcontainsScheme", "dlgSavessheme", "cannotopensave",
    "tempscheme", "dlgAskISType", "ISTypeTip", "ISResizetowidth", "ISResizetoheight", "ISResizetolong",
    "ISResizetopixel",
    // The single print dialog.
    "dlgPrint", "spWidth", "spHeight", "spAlign", "Left", "Center", "Right", "Top", "Bottom",
    // The album's search page and its catalog tree.
    "timenode", "gpsnode", "tagnode", "searchnode", "noexif", "JPGFile", "RAWFile", "OtherType", "Jan", "Feb", "Mar",
    "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Createnewcatalog", "Setupcatalog",
    "Removecatalog", "RenameGPS", "RenameGPSTip", "Refresh", "DeletecatalogWarning", "AddTagFailed", "Cannotaddtag",
    // The search scope dialog.
    "dlgSearchScope", "searchScopeTip", "pathnotfind", "nopathset", "restartneed",
    // The rename and convert dialog.
    "dlgRename", "renameName", "renameDelete", "dlgConvertonly", "errorrename", "renameInto", "renameSame",
    "renameTaken", "renameRefused", "convertCount", "convertTaken",
    // The catalog editor.
    "dlgAddCatalog", "CatalogName", "Basic Information", "TagTime", "Exif", "SubStringFileName", "FileType",
    "Filelength", "From", "To", "FileShape", "TimeRange", "FromTime", "ToTime", "TagKeyword", "TagANDOR", "HaveExif",
    "MakerKeyword", "ModelKeyword", "FileTypeEnum", "SetRange",
    "FileShapeEnum", "AllYesNo", "ORAND", "NoCondition", "NameNotSet", "ErrorPropSet", "catalogsnotsaved",
    // The album page and the program menu.
    "FolderTab", "SearchTab", "menu", "AlbumView", "albumDorvex", "albumDorvexTip", "devit", "Batchshort", "BatchTool",
    "Multishort", "Multishot", "BatchPrintshort", "Batchprint", "Sort", "ListSizeChange", "albumphotomenu",
    "albumsysmenu", "menuPasteEdit", "menuLoadProj", "menuFolderMode", "menuSearchMode", "menuSetSearchScope",
    "menuViewList", "menuViewThumb", "menuViewThumbBig", "menuSortName", "menuSortDate", "menuSortModify", "menuExit",
    "menuProgram", "Firsttimesearching", "menuHelp", "menuDark", "menuDarkTip", "menuBright", "menuSettings",
    "menuAbout", "AlbumEdit", "menuNewFolder", "pluginfolder", "pluginFolderRefused", "pluginFolderNotMade",
    "pluginFolderNotOpened",
    // The album's photo grid.
    "exifFlash", "ShotTime", "LastModify",
    // The EXIF dialog.
    "dlgExif", "exifMap", "Edit", "OK", "exifFile", "exifGeneral", "exifCamera", "exifGPS", "exifName", "exifWidth",
    "exifHeight", "exifLength", "exifFileModifyTime", "exifMaker", "exifModel", "exifSoft", "exifDesc", "exifArtist",
    "exifCopyright", "exifTime", "exifColorSpace", "exifFnumber", "exifShutter", "exifISO", "exifProgram", "exifBias",
    "exifMeter", "exifFlashEnergy", "exifLight", "exifFocal", "exifDistance", "exifLatitude", "exifLongitude",
    "ColorSpaceEnum", "ExposureProgram", "MeteringMode", "TrueFalse", "LightSource",
    // The album's photo commands and the multi-shot merges.
    "errorllr", "nonjpgcannotllr", "errortrash", "errorrenamefolder", "errorpaste", "menuBatchPrint", "Batch", "LLRL",
    "LLRR", "Rotate as Exif", "AlbumRename", "AlbumDelete", "FileCopy", "FileCut", "FilePaste", "FilePasteTag",
    "AddTag", "Property", "RawCannotprint", "renamefolder", "menuMultiNr", "menuMultiHDR", "menuMulti3D", "photonotsame",
    "2photoatleast", "2or3photo", "leftright", "toosmalltoalign", "toomanyshots", "tripodused", "Cannotalign",
    "Sharpensuggest", "BuildMap", "merge",
    // The album's folder page and favourites dialog.
    "newfolder", "favtip", "AddFav", "ManagementFav", "AddFav2", "AddFavTip", "New folder", "New Folder Tip",
    "favRename", "favDelete", "favClose",
    // The tags dialog.
    "dlgAddTag", "tagLibrary", "tagPhoto", "tagNew", "Tagnoblank", "TagTooLong",
    // The adjustment dialogs.
    "dlgBricon", "hisBricon", "bcBrightness", "bcContrast", "dlgEnhanceDynamic", "hisEnhanceDynamic", "edCurve",
    "edBlending", "edSingleHdr", "edShadow", "edHighlight", "edRadius", "edContrast", "dlgVividColor", "dlgAmount",
    "Original", "ColorContrasty", "SaturateImprove", "PaintRGB", "dlgAdjColor", "hisAdjColor", "acBalance", "acHsl",
    "acHueRange", "acRed", "acGreen", "acBlue", "acHue", "acSat", "acLum", "dlgColorMix", "hisColorMix", "cmOutput",
    "cmRed", "cmGreen", "cmBlue", "cmConstant", "dlgRed", "dlgGreen", "dlgBlue", "dlgY", "dlgCMRGB", "dlgCMYUV",
    "SpotMetering", "SpotMeteringTip", "WhiteBalance", "WBTip", "dlgAdvSharpen", "hisAdvSharpen", "shRadius",
    "shAmount", "shCurve", "dlgSharpenPreset", "dlginpixel", "dlginpercent", "dlgspSharpenPixel", "dlgspSharpenCCD",
    "dlgspSharenContrast", "dlgspSharpenTexture",
    // The JPEG save dialog.
    "dlgJpgSave", "jpgpresetdefault", "jpgPresetLabel", "jpgStorePreset", "jpgDeletePreset", "jpgQuality",
    "qualitybysize", "jpgHQColor", "jpgDecide", "jpgAdpQTable", "jpgOptMore", "jpgBlur", "jpgMeta", "jpgResize",
    "jpgPolicy", "jpgTarget", "jpgKB", "highHQCTip", "adpQTableTip", "optMoreTip", "policyTip", "imagesizenone",
    "imagesizewidth", "imagesizeheight", "imagesizelong", "imagesizetotal", "polycynochange", "polycyshrink",
    "polycyquality", "exifnone", "exiflimit", "exifAll", "inputsize", "inKB", "samesavepreset", "errormeta",
    "untitle", "orgfileinfo", "orgimageinfo", "curfileinfo", "actquality", "imagesizechanged", "jpgtargetmissed",
    "jpgsizeunreach", "jpgaskreplace",
    // The edit page's adjustment panel and the edit menu.
    "menuRotateRight", "menuRotateLeft", "menuFlipH", "menuFlipV", "menuRotateFree", "menuBarrel", "menuCrop",
    "menuFreeCrop", "mtipFreeCrop", "menuShape", "mtipShape", "menuImageSize", "menuExtendCavas", "menuContentResize",
    "mtipCAR", "menuExAutoLevel", "mtipautolevelgamma", "menuExAutoContrast", "mtipautocontrastgamma",
    "menuExAutoLevel16", "mtipautolevel", "menuExAutoContrast16", "mtipautocontrast", "menuExSpot", "menuExVisual",
    "menuExBricon", "menuExBW", "mtipBW", "menuEnhanceDynamic", "mtipEnhanceDynamic", "menuFilm", "mtipPhotoAdjust",
    "mtipCurve", "menuColorClick", "mtipWB", "menuColorVisual", "menuColorEnhance", "mtipVivid", "mtipAdjustColor",
    "mtipColorMixer", "mtipHSBCurve", "menuColorTone", "mtipTone", "menuNoiseReduction", "mtipNR", "menuDefog",
    "mtipDefog", "menuAntipurple", "mtipPurple", "menuDescreen", "mtipdescreen", "menuDBSkin", "mtipCleanskin",
    "menuDBShape", "menuDBClear", "menuDBRedeye", "menuShapen", "menuStyle", "menuStarlight", "menuGradient",
    "menuDiffuse", "menuFilters", "mtipSharpen", "menuEdgeShrink", "mtipSharpenEdge", "menuShapenTexture", "mtipSharpenTexture",
    "menuAdvSharpen", "mtipblur", "menuAdvBlur", "mtipGaussBlur", "menuLensBlur", "mtipLensBlur", "menuaddsomething",
    "menupaintstyle", "menuSelAll", "menuSelNone", "menuSelInverse", "munuSelModify", "menuCopy", "menuSave",
    "menuPrint", "menuUndo", "menuRedo", "menuApplyonothers", "maskBlue", "maskInout", "masking",
    "maskingTip", "transform", "transform_tip", "exposure", "exposure_tip", "color", "color_tip", "enhancement",
    "enhancement_tip", "menuFile", "menuEdit", "menuTransform", "menuExposure", "menuColor", "menuEnhancement",
    "menuSelection", "touchup", "menuClose", "menuPhoto", "menuWizard",
    // The edit view's page buttons.
    "save", "info", "addimg", "printsingle",
    // The editing wizard.
    "dlgWizard", "wizard", "wzAutoStart", "wzExposure", "wzUnderExposure", "wzNarrowDynamic", "wzColor", "wzTemp",
    "wzColorBias", "wzSharpen", "wzSpBlur", "wzSpFoggy", "wzNoise", "wzDescreen", "wzHighISO", "wzDistort",
    "wzBarrel", "wzPerspective", "wzPurple", "wzChromatic", "wzPortrait", "wzSkinClean", "wzRemoveSpot", "wzRedeye",
    "wzShape", "wzVividColor", "wzObject", "wzInstantFilter", "wzExClick", "wzExVisual", "wxExDynamic", "wzEraseSpot",
    "wzChangeShape", "wzRemoveRedeye", "smarerasewizardtip",
};

// The dialog layouts ("rc/<layout>.xrc") and the controls their code
// addresses by id, with the native class each must have. Every layout of the
// pack is listed here.
struct RESOURCE_LAYOUT_CONTROL {
    const char* layout;
    unsigned id;
    const char* nativeClass;
};
inline constexpr RESOURCE_LAYOUT_CONTROL kResourceLayoutControls[] = {
    // The message box.
    {"IDD_DLG_MESSAGE", 1010, "wxStaticText"},
    {"IDD_DLG_MESSAGE", 1011, "wxCheckBox"},
    {"IDD_DLG_MESSAGE", 5100, "wxButton"},
    {"IDD_DLG_MESSAGE", 5103, "wxButton"},
    {"IDD_DLG_MESSAGE", 5104, "wxButton"},
    // The text prompt.
    {"IDD_DLG_FAV", 1004, "wxListBox"},
    {"IDD_DLG_FAV", 1006, "wxButton"},
    {"IDD_DLG_FAV", 1007, "wxButton"},
    {"IDD_DLG_FAV", 5100, "wxButton"},
    {"IDD_DLG_FAV", 5101, "wxButton"},
    // The tags dialog.
    {"IDD_DLG_TAG", 1013, "wxListBox"},
    {"IDD_DLG_TAG", 1014, "wxTextCtrl"},
    {"IDD_DLG_TAG", 1015, "wxButton"},
    {"IDD_DLG_TAG", 1017, "wxButton"},
    {"IDD_DLG_TAG", 1018, "wxListBox"},
    {"IDD_DLG_TAG", 1020, "wxButton"},
    {"IDD_DLG_TAG", 5100, "wxButton"},
    {"IDD_DLG_TAG", 5101, "wxButton"},
    {"IDD_DLG_STR", 1002, "wxStaticText"},
    {"IDD_DLG_STR", 1003, "wxTextCtrl"},
    {"IDD_DLG_STR", 5100, "wxButton"},
    // The OK/Cancel box (the progress box).
    {"IDD_DLG_AFTERMAT", 1121, "wxStaticText"},
    {"IDD_DLG_AFTERMAT", 1208, "wxCheckBox"},
    {"IDD_DLG_AFTERMAT", 1230, "wxButton"},
    {"IDD_DLG_AFTERMAT", 5101, "wxButton"},
    {"IDD_DLG_OKCANCEL", 5100, "wxButton"},
    {"IDD_DLG_OKCANCEL", 5101, "wxButton"},
    // The colour picker.
    {"IDD_DLG_COLOR", 1057, "wxStaticText"},
    {"IDD_DLG_COLOR", 1064, "wxButton"},
    {"IDD_DLG_COLOR", 5100, "wxButton"},
    {"IDD_DLG_COLOR", 5101, "wxButton"},
    // The settings dialog.
    {"IDD_DLG_SETTING", 1219, "wxCheckBox"},
    {"IDD_DLG_SETTING", 1220, "wxCheckBox"},
    {"IDD_DLG_SETTING", 1221, "wxCheckBox"},
    {"IDD_DLG_SETTING", 1229, "wxCheckBox"},
    {"IDD_DLG_SETTING", 5100, "wxButton"},
    {"IDD_DLG_SETTING", 5101, "wxButton"},
    // The filter blend dialog.
    {"IDD_DLG_BLEND", 1118, "wxTextCtrl"},
    {"IDD_DLG_BLEND", 1119, "wxStaticText"},
    {"IDD_DLG_BLEND", 1120, "wxStaticText"},
    {"IDD_DLG_BLEND", 1207, "wxButton"},
    {"IDD_DLG_BLEND", 5100, "wxButton"},
    {"IDD_DLG_BLEND", 5101, "wxButton"},
    // The brush and new-layer dialogs.
    {"IDD_DLG_BRUSH", 1057, "wxStaticText"},
    {"IDD_DLG_BRUSH", 1060, "wxSlider"},
    {"IDD_DLG_BRUSH", 1061, "wxSlider"},
    {"IDD_DLG_BRUSH", 1062, "wxSlider"},
    {"IDD_DLG_BRUSH", 5100, "wxButton"},
    {"IDD_DLG_BRUSH", 5101, "wxButton"},
    {"IDD_DLG_NEWLAYER", 1063, "wxStaticText"},
    {"IDD_DLG_NEWLAYER", 1234, "wxTextCtrl"},
    {"IDD_DLG_NEWLAYER", 1252, "wxButton"},
    {"IDD_DLG_NEWLAYER", 5100, "wxButton"},
    {"IDD_DLG_NEWLAYER", 5101, "wxButton"},
    // The picture demonstration.
    {"IDD_DLG_DEMO", 5100, "wxButton"},
    // The search scope dialog: the text whose place puts the folder tree.
    {"IDD_DLG_DBFOLDER", 1002, "wxStaticText"},
    {"IDD_DLG_DBFOLDER", 5100, "wxButton"},
    {"IDD_DLG_DBFOLDER", 5101, "wxButton"},
    // The EXIF dialog: the map button (the property list is made in code).
    {"IDD_DLG_EXIF", 1126, "wxButton"},
    {"IDD_DLG_EXIF", 5100, "wxButton"},
    {"IDD_DLG_EXIF", 5101, "wxButton"},
    // The rename and convert dialog: name, format button, delete check box
    // and the outcome shown before OK.
    {"IDD_DLG_RENAME", 1003, "wxTextCtrl"},
    {"IDD_DLG_RENAME", 1199, "wxButton"},
    {"IDD_DLG_RENAME", 1202, "wxCheckBox"},
    {"IDD_DLG_RENAME", 1204, "wxStaticText"},
    {"IDD_DLG_RENAME", 5100, "wxButton"},
    {"IDD_DLG_RENAME", 5101, "wxButton"},
    // The catalog editor: the catalog's name.
    {"IDD_DLG_SEARCH", 1002, "wxStaticText"},
    {"IDD_DLG_SEARCH", 1003, "wxTextCtrl"},
    {"IDD_DLG_SEARCH", 5100, "wxButton"},
    {"IDD_DLG_SEARCH", 5101, "wxButton"},
    // The aspect-ratio lock dialog.
    {"IDD_DLG_LOCK", 1001, "wxTextCtrl"},
    {"IDD_DLG_LOCK", 1002, "wxTextCtrl"},
    {"IDD_DLG_LOCK", 1050, "wxCheckBox"},
    {"IDD_DLG_LOCK", 1052, "wxButton"},
    {"IDD_DLG_LOCK", 5100, "wxButton"},
    {"IDD_DLG_LOCK", 5101, "wxButton"},
    // The colour-range selection.
    {"IDD_DLG_COLOR_RANGE", 1034, "wxRadioButton"},
    {"IDD_DLG_COLOR_RANGE", 1035, "wxRadioButton"},
    {"IDD_DLG_COLOR_RANGE", 1036, "wxCheckBox"},
    {"IDD_DLG_COLOR_RANGE", 1037, "wxCheckBox"},
    {"IDD_DLG_COLOR_RANGE", 1038, "wxCheckBox"},
    {"IDD_DLG_COLOR_RANGE", 1039, "wxCheckBox"},
    {"IDD_DLG_COLOR_RANGE", 1040, "wxRadioButton"},
    {"IDD_DLG_COLOR_RANGE", 1041, "wxRadioButton"},
    {"IDD_DLG_COLOR_RANGE", 1042, "wxRadioButton"},
    {"IDD_DLG_COLOR_RANGE", 1043, "wxCheckBox"},
    {"IDD_DLG_COLOR_RANGE", 1044, "wxButton"},
    {"IDD_DLG_COLOR_RANGE", 1046, "wxRadioButton"},
    {"IDD_DLG_COLOR_RANGE", 1047, "wxRadioButton"},
    {"IDD_DLG_COLOR_RANGE", 1048, "wxStaticText"},
    {"IDD_DLG_COLOR_RANGE", 5100, "wxButton"},
    {"IDD_DLG_COLOR_RANGE", 5101, "wxButton"},
    // The task upload.
    {"IDD_DLG_TASK", 1234, "wxTextCtrl"},
    {"IDD_DLG_TASK", 1231, "wxTextCtrl"},
    {"IDD_DLG_TASK", 1232, "wxTextCtrl"},
    {"IDD_DLG_TASK", 1233, "wxStaticText"},
    {"IDD_DLG_TASK", 5100, "wxButton"},
    {"IDD_DLG_TASK", 5101, "wxButton"},
    // The extraction wizard.
    {"IDD_DLG_WIZARD", 1123, "wxStaticText"},
    {"IDD_DLG_WIZARD", 1011, "wxCheckBox"},
    {"IDD_DLG_WIZARD", 5100, "wxButton"},
    {"IDD_DLG_WIZARD", 5101, "wxButton"},
    {"IDD_DLG_MATWIZARD", 1215, "wxStaticText"},
    {"IDD_DLG_MATWIZARD", 5101, "wxButton"},
    // The save dialog.
    {"IDD_DLG_SAVE", 1004, "wxListBox"},
    {"IDD_DLG_SAVE", 1005, "wxStaticText"},
    {"IDD_DLG_SAVE", 1057, "wxStaticText"},
    // The HDR merge (in the filter frame's control column).
    {"IDD_DLG_HDR", 1141, "wxSlider"},
    {"IDD_DLG_HDR", 1203, "wxSlider"},
    {"IDD_DLG_HDR", 1204, "wxSlider"},
    {"IDD_DLG_HDR", 1205, "wxSlider"},
    {"IDD_DLG_HDR", 1130, "wxSlider"},
    {"IDD_DLG_HDR", 5100, "wxButton"},
    {"IDD_DLG_HDR", 5101, "wxButton"},
    // The stereo picture.
    {"IDD_DLG_3DMAKER", 1099, "wxStaticText"},
    {"IDD_DLG_3DMAKER", 1121, "wxStaticText"},
    {"IDD_DLG_3DMAKER", 5100, "wxButton"},
    {"IDD_DLG_3DMAKER", 5101, "wxButton"},
    // The batch dialog.
    {"IDD_DLG_BATCH", 1001, "wxTextCtrl"},
    {"IDD_DLG_BATCH", 1004, "wxListBox"},
    {"IDD_DLG_BATCH", 1052, "wxButton"},
    {"IDD_DLG_BATCH", 1121, "wxStaticText"},
    {"IDD_DLG_BATCH", 1148, "wxButton"},
    {"IDD_DLG_BATCH", 1173, "wxCheckBox"},
    {"IDD_DLG_BATCH", 1174, "wxButton"},
    {"IDD_DLG_BATCH", 1176, "wxButton"},
    {"IDD_DLG_BATCH", 1178, "wxCheckBox"},
    {"IDD_DLG_BATCH", 1179, "wxTextCtrl"},
    {"IDD_DLG_BATCH", 1180, "wxButton"},
    {"IDD_DLG_BATCH", 1183, "wxCheckBox"},
    {"IDD_DLG_BATCH", 1185, "wxButton"},
    {"IDD_DLG_BATCH", 1186, "wxStaticText"},
    {"IDD_DLG_BATCH", 1187, "wxCheckBox"},
    {"IDD_DLG_BATCH", 1188, "wxButton"},
    {"IDD_DLG_BATCH", 1189, "wxButton"},
    {"IDD_DLG_BATCH", 1190, "wxStaticText"},
    {"IDD_DLG_BATCH", 5100, "wxButton"},
    {"IDD_DLG_BATCH", 5101, "wxButton"},
    // The batch print dialog.
    {"IDD_DLG_BATCH_PRINT", 1001, "wxTextCtrl"},
    {"IDD_DLG_BATCH_PRINT", 1002, "wxTextCtrl"},
    {"IDD_DLG_BATCH_PRINT", 1004, "wxListBox"},
    {"IDD_DLG_BATCH_PRINT", 1099, "wxStaticText"},
    {"IDD_DLG_BATCH_PRINT", 1121, "wxStaticText"},
    {"IDD_DLG_BATCH_PRINT", 1193, "wxButton"},
    {"IDD_DLG_BATCH_PRINT", 1194, "wxButton"},
    {"IDD_DLG_BATCH_PRINT", 1195, "wxListBox"},
    {"IDD_DLG_BATCH_PRINT", 1196, "wxButton"},
    {"IDD_DLG_BATCH_PRINT", 1197, "wxButton"},
    {"IDD_DLG_BATCH_PRINT", 1198, "wxStaticText"},
    {"IDD_DLG_BATCH_PRINT", 5100, "wxButton"},
    {"IDD_DLG_BATCH_PRINT", 5101, "wxButton"},
    // The scheme maker and its resize question.
    {"IDD_DLG_MAKEBATCH", 1004, "wxListBox"},
    {"IDD_DLG_MAKEBATCH", 1082, "wxButton"},
    {"IDD_DLG_MAKEBATCH", 1172, "wxButton"},
    {"IDD_DLG_MAKEBATCH", 5100, "wxButton"},
    {"IDD_DLG_MAKEBATCH", 5101, "wxButton"},
    {"IDD_DLG_ASK_ISTYPE", 1002, "wxStaticText"},
    {"IDD_DLG_ASK_ISTYPE", 1150, "wxRadioButton"},
    {"IDD_DLG_ASK_ISTYPE", 1151, "wxRadioButton"},
    {"IDD_DLG_ASK_ISTYPE", 1152, "wxRadioButton"},
    {"IDD_DLG_ASK_ISTYPE", 1155, "wxRadioButton"},
    {"IDD_DLG_ASK_ISTYPE", 5100, "wxButton"},
    {"IDD_DLG_ASK_ISTYPE", 5101, "wxButton"},
    // The instant filter gallery.
    {"IDD_DLG_INSTANT_FILTER", 1057, "wxStaticText"},
    {"IDD_DLG_INSTANT_FILTER", 1118, "wxSlider"},
    {"IDD_DLG_INSTANT_FILTER", 1049, "wxButton"},
    {"IDD_DLG_INSTANT_FILTER", 5100, "wxButton"},
    {"IDD_DLG_INSTANT_FILTER", 5101, "wxButton"},
    // The single print dialog.
    {"IDD_DLG_PRINT", 1001, "wxTextCtrl"},
    {"IDD_DLG_PRINT", 1002, "wxTextCtrl"},
    {"IDD_DLG_PRINT", 1099, "wxStaticText"},
    {"IDD_DLG_PRINT", 1192, "wxButton"},
    {"IDD_DLG_PRINT", 1193, "wxButton"},
    {"IDD_DLG_PRINT", 5100, "wxButton"},
    {"IDD_DLG_PRINT", 5101, "wxButton"},
    // The curve dialog.
    {"IDD_DLG_CURVE", 1119, "wxButton"},
    {"IDD_DLG_CURVE", 1120, "wxStaticText"},
    {"IDD_DLG_CURVE", 1121, "wxStaticText"},
    {"IDD_DLG_CURVE", 1122, "wxButton"},
    {"IDD_DLG_CURVE", 1049, "wxButton"},
    {"IDD_DLG_CURVE", 5100, "wxButton"},
    {"IDD_DLG_CURVE", 5101, "wxButton"},
    // The content-aware resize.
    {"IDD_DLG_CAR", 1002, "wxStaticText"},
    {"IDD_DLG_CAR", 1052, "wxButton"},
    {"IDD_DLG_CAR", 1057, "wxStaticText"},
    {"IDD_DLG_CAR", 1066, "wxButton"},
    {"IDD_DLG_CAR", 5100, "wxButton"},
    {"IDD_DLG_CAR", 5101, "wxButton"},
    // The hue, saturation and lightness curves.
    {"IDD_DLG_HSBCURVE", 1121, "wxStaticText"},
    {"IDD_DLG_HSBCURVE", 1122, "wxButton"},
    {"IDD_DLG_HSBCURVE", 1123, "wxStaticText"},
    {"IDD_DLG_HSBCURVE", 1124, "wxButton"},
    {"IDD_DLG_HSBCURVE", 1049, "wxButton"},
    {"IDD_DLG_HSBCURVE", 5100, "wxButton"},
    {"IDD_DLG_HSBCURVE", 5101, "wxButton"},
    // The image size dialog.
    {"IDD_DLG_IMAGESIZE", 1001, "wxTextCtrl"},
    {"IDD_DLG_IMAGESIZE", 1002, "wxTextCtrl"},
    {"IDD_DLG_IMAGESIZE", 1011, "wxCheckBox"},
    {"IDD_DLG_IMAGESIZE", 1057, "wxStaticText"},
    {"IDD_DLG_IMAGESIZE", 1069, "wxButton"},
    {"IDD_DLG_IMAGESIZE", 1071, "wxTextCtrl"},
    {"IDD_DLG_IMAGESIZE", 1072, "wxTextCtrl"},
    {"IDD_DLG_IMAGESIZE", 1076, "wxCheckBox"},
    {"IDD_DLG_IMAGESIZE", 5100, "wxButton"},
    {"IDD_DLG_IMAGESIZE", 5101, "wxButton"},
    // The canvas size dialog.
    {"IDD_DLG_CAVAS", 1001, "wxTextCtrl"},
    {"IDD_DLG_CAVAS", 1002, "wxTextCtrl"},
    {"IDD_DLG_CAVAS", 1057, "wxStaticText"},
    {"IDD_DLG_CAVAS", 1063, "wxStaticText"},
    {"IDD_DLG_CAVAS", 5100, "wxButton"},
    {"IDD_DLG_CAVAS", 5101, "wxButton"},
    // The tone maker.
    {"IDD_DLG_TONEMAKER", 1062, "wxSlider"},
    {"IDD_DLG_TONEMAKER", 1115, "wxStaticText"},
    {"IDD_DLG_TONEMAKER", 1116, "wxButton"},
    {"IDD_DLG_TONEMAKER", 1117, "wxStaticText"},
    {"IDD_DLG_TONEMAKER", 1118, "wxSlider"},
    {"IDD_DLG_TONEMAKER", 1049, "wxButton"},
    {"IDD_DLG_TONEMAKER", 5100, "wxButton"},
    {"IDD_DLG_TONEMAKER", 5101, "wxButton"},
    // The graduated filter.
    {"IDD_DLG_GRADIENT", 1099, "wxStaticText"},
    {"IDD_DLG_GRADIENT", 1118, "wxSlider"},
    {"IDD_DLG_GRADIENT", 1149, "wxSlider"},
    {"IDD_DLG_GRADIENT", 1150, "wxRadioButton"},
    {"IDD_DLG_GRADIENT", 1151, "wxRadioButton"},
    {"IDD_DLG_GRADIENT", 1164, "wxSlider"},
    {"IDD_DLG_GRADIENT", 1165, "wxStaticText"},
    {"IDD_DLG_GRADIENT", 1168, "wxStaticText"},
    {"IDD_DLG_GRADIENT", 1049, "wxButton"},
    {"IDD_DLG_GRADIENT", 5100, "wxButton"},
    {"IDD_DLG_GRADIENT", 5101, "wxButton"},
    // The Gaussian blur, diffuse glow and star light.
    {"IDD_DLG_BLUR", 1130, "wxSlider"},
    {"IDD_DLG_BLUR", 1132, "wxButton"},
    {"IDD_DLG_BLUR", 1049, "wxButton"},
    {"IDD_DLG_BLUR", 5100, "wxButton"},
    {"IDD_DLG_BLUR", 5101, "wxButton"},
    {"IDD_DLG_DIFFUSE", 1041, "wxRadioButton"},
    {"IDD_DLG_DIFFUSE", 1137, "wxRadioButton"},
    {"IDD_DLG_DIFFUSE", 1118, "wxSlider"},
    {"IDD_DLG_DIFFUSE", 1130, "wxSlider"},
    {"IDD_DLG_DIFFUSE", 1140, "wxSlider"},
    {"IDD_DLG_DIFFUSE", 1141, "wxSlider"},
    {"IDD_DLG_DIFFUSE", 1049, "wxButton"},
    {"IDD_DLG_DIFFUSE", 5100, "wxButton"},
    {"IDD_DLG_DIFFUSE", 5101, "wxButton"},
    {"IDD_DLG_STARLIGHT", 1121, "wxStaticText"},
    {"IDD_DLG_STARLIGHT", 1150, "wxRadioButton"},
    {"IDD_DLG_STARLIGHT", 1151, "wxRadioButton"},
    {"IDD_DLG_STARLIGHT", 1118, "wxSlider"},
    {"IDD_DLG_STARLIGHT", 1130, "wxSlider"},
    {"IDD_DLG_STARLIGHT", 1140, "wxSlider"},
    {"IDD_DLG_STARLIGHT", 1149, "wxSlider"},
    {"IDD_DLG_STARLIGHT", 1049, "wxButton"},
    {"IDD_DLG_STARLIGHT", 5100, "wxButton"},
    {"IDD_DLG_STARLIGHT", 5101, "wxButton"},
    // The noise reduction.
    {"IDD_DLG_NR", 1118, "wxSlider"},
    {"IDD_DLG_NR", 1150, "wxRadioButton"},
    {"IDD_DLG_NR", 1154, "wxCheckBox"},
    {"IDD_DLG_NR", 1155, "wxRadioButton"},
    {"IDD_DLG_NR", 1217, "wxCheckBox"},
    {"IDD_DLG_NR", 1049, "wxButton"},
    {"IDD_DLG_NR", 5100, "wxButton"},
    {"IDD_DLG_NR", 5101, "wxButton"},
    // The skin smoothing.
    {"IDD_DLG_SKIN", 1118, "wxSlider"},
    {"IDD_DLG_SKIN", 1121, "wxStaticText"},
    {"IDD_DLG_SKIN", 1130, "wxSlider"},
    {"IDD_DLG_SKIN", 1157, "wxSlider"},
    {"IDD_DLG_SKIN", 1158, "wxSlider"},
    {"IDD_DLG_SKIN", 1161, "wxCheckBox"},
    {"IDD_DLG_SKIN", 1162, "wxCheckBox"},
    {"IDD_DLG_SKIN", 1049, "wxButton"},
    {"IDD_DLG_SKIN", 5100, "wxButton"},
    {"IDD_DLG_SKIN", 5101, "wxButton"},
    // The old-photo effects.
    {"IDD_DLG_ADDNOICE", 1242, "wxSlider"},
    {"IDD_DLG_ADDNOICE", 1243, "wxSlider"},
    {"IDD_DLG_ADDNOICE", 1244, "wxRadioButton"},
    {"IDD_DLG_ADDNOICE", 1245, "wxRadioButton"},
    {"IDD_DLG_ADDNOICE", 1246, "wxSlider"},
    {"IDD_DLG_ADDNOICE", 1247, "wxStaticText"},
    {"IDD_DLG_ADDNOICE", 1248, "wxSlider"},
    {"IDD_DLG_ADDNOICE", 1049, "wxButton"},
    {"IDD_DLG_ADDNOICE", 5100, "wxButton"},
    {"IDD_DLG_ADDNOICE", 5101, "wxButton"},
    // The lens blur.
    {"IDD_DLG_LENBLUR", 1121, "wxStaticText"},
    {"IDD_DLG_LENBLUR", 1130, "wxSlider"},
    {"IDD_DLG_LENBLUR", 1140, "wxSlider"},
    {"IDD_DLG_LENBLUR", 1145, "wxButton"},
    {"IDD_DLG_LENBLUR", 1146, "wxStaticText"},
    {"IDD_DLG_LENBLUR", 1147, "wxSlider"},
    {"IDD_DLG_LENBLUR", 1148, "wxStaticText"},
    {"IDD_DLG_LENBLUR", 1149, "wxSlider"},
    {"IDD_DLG_LENBLUR", 1049, "wxButton"},
    {"IDD_DLG_LENBLUR", 5100, "wxButton"},
    {"IDD_DLG_LENBLUR", 5101, "wxButton"},
    // The deblurring and the camera-shake removal.
    {"IDD_DLG_DEBLUR", 1060, "wxSlider"},
    {"IDD_DLG_DEBLUR", 1215, "wxStaticText"},
    {"IDD_DLG_DEBLUR", 1225, "wxRadioButton"},
    {"IDD_DLG_DEBLUR", 1226, "wxRadioButton"},
    {"IDD_DLG_DEBLUR", 1227, "wxRadioButton"},
    {"IDD_DLG_DEBLUR", 1228, "wxSlider"},
    {"IDD_DLG_DEBLUR", 1049, "wxButton"},
    {"IDD_DLG_DEBLUR", 5100, "wxButton"},
    {"IDD_DLG_DEBLUR", 5101, "wxButton"},
    {"IDD_DLG_ANTISHAKEBLUR", 1049, "wxButton"},
    {"IDD_DLG_ANTISHAKEBLUR", 5100, "wxButton"},
    {"IDD_DLG_ANTISHAKEBLUR", 5101, "wxButton"},
    // The restoration and style dialogs.
    {"IDD_DLG_DESCREEN", 1121, "wxStaticText"},
    {"IDD_DLG_DESCREEN", 1169, "wxCheckBox"},
    {"IDD_DLG_DESCREEN", 1049, "wxButton"},
    {"IDD_DLG_DESCREEN", 5100, "wxButton"},
    {"IDD_DLG_DESCREEN", 5101, "wxButton"},
    {"IDD_DLG_DEFOG", 1163, "wxSlider"},
    {"IDD_DLG_DEFOG", 1049, "wxButton"},
    {"IDD_DLG_DEFOG", 5100, "wxButton"},
    {"IDD_DLG_DEFOG", 5101, "wxButton"},
    {"IDD_DLG_PURPLE", 1121, "wxStaticText"},
    {"IDD_DLG_PURPLE", 1150, "wxRadioButton"},
    {"IDD_DLG_PURPLE", 1151, "wxRadioButton"},
    {"IDD_DLG_PURPLE", 1170, "wxSlider"},
    {"IDD_DLG_PURPLE", 1171, "wxSlider"},
    {"IDD_DLG_PURPLE", 1049, "wxButton"},
    {"IDD_DLG_PURPLE", 5100, "wxButton"},
    {"IDD_DLG_PURPLE", 5101, "wxButton"},
    {"IDD_DLG_SKETCH", 1036, "wxCheckBox"},
    {"IDD_DLG_SKETCH", 1071, "wxSlider"},
    {"IDD_DLG_SKETCH", 1072, "wxSlider"},
    {"IDD_DLG_SKETCH", 1049, "wxButton"},
    {"IDD_DLG_SKETCH", 5100, "wxButton"},
    {"IDD_DLG_SKETCH", 5101, "wxButton"},
    {"IDD_DLG_THRESHOLD", 1069, "wxButton"},
    {"IDD_DLG_THRESHOLD", 1128, "wxSlider"},
    {"IDD_DLG_THRESHOLD", 1129, "wxSlider"},
    {"IDD_DLG_THRESHOLD", 1130, "wxSlider"},
    {"IDD_DLG_THRESHOLD", 1049, "wxButton"},
    {"IDD_DLG_THRESHOLD", 5100, "wxButton"},
    {"IDD_DLG_THRESHOLD", 5101, "wxButton"},
    {"IDD_FILTER_FILM", 1024, "wxSlider"},
    {"IDD_FILTER_FILM", 1025, "wxSlider"},
    {"IDD_FILTER_FILM", 1026, "wxSlider"},
    {"IDD_FILTER_FILM", 1027, "wxSlider"},
    {"IDD_FILTER_FILM", 1028, "wxSlider"},
    {"IDD_FILTER_FILM", 1033, "wxSlider"},
    {"IDD_FILTER_FILM", 1049, "wxButton"},
    {"IDD_FILTER_FILM", 5100, "wxButton"},
    {"IDD_FILTER_FILM", 5101, "wxButton"},
    // The free rotation and barrel correction.
    {"IDD_DLG_FREE_ROTATE", 1057, "wxStaticText"},
    {"IDD_DLG_FREE_ROTATE", 1058, "wxSlider"},
    {"IDD_DLG_FREE_ROTATE", 1059, "wxCheckBox"},
    {"IDD_DLG_FREE_ROTATE", 5100, "wxButton"},
    {"IDD_DLG_FREE_ROTATE", 5101, "wxButton"},
    // The generated background (in the filter frame's control column).
    {"IDD_DLG_GRAPHBK", 1249, "wxStaticText"},
    {"IDD_DLG_GRAPHBK", 1250, "wxStaticText"},
    {"IDD_DLG_GRAPHBK", 1251, "wxStaticText"},
    {"IDD_DLG_GRAPHBK", 1093, "wxSlider"},
    {"IDD_DLG_GRAPHBK", 1062, "wxSlider"},
    {"IDD_DLG_GRAPHBK", 5100, "wxButton"},
    {"IDD_DLG_GRAPHBK", 5101, "wxButton"},
    // Brightness and contrast, and dynamic range.
    {"IDD_DLG_BRICON", 1100, "wxSlider"},
    {"IDD_DLG_BRICON", 1101, "wxSlider"},
    {"IDD_DLG_BRICON", 1049, "wxButton"},
    {"IDD_DLG_BRICON", 5100, "wxButton"},
    {"IDD_DLG_BRICON", 5101, "wxButton"},
    {"IDD_DLG_DYNAMIC", 1130, "wxSlider"},
    {"IDD_DLG_DYNAMIC", 1140, "wxSlider"},
    {"IDD_DLG_DYNAMIC", 1141, "wxSlider"},
    {"IDD_DLG_DYNAMIC", 1150, "wxRadioButton"},
    {"IDD_DLG_DYNAMIC", 1151, "wxRadioButton"},
    {"IDD_DLG_DYNAMIC", 1155, "wxRadioButton"},
    {"IDD_DLG_DYNAMIC", 1205, "wxSlider"},
    {"IDD_DLG_DYNAMIC", 1049, "wxButton"},
    {"IDD_DLG_DYNAMIC", 5100, "wxButton"},
    {"IDD_DLG_DYNAMIC", 5101, "wxButton"},
    // Colour adjust and the channel mixer.
    {"IDD_DLG_ADJ_COLOR", 1104, "wxRadioButton"},
    {"IDD_DLG_ADJ_COLOR", 1105, "wxRadioButton"},
    {"IDD_DLG_ADJ_COLOR", 1106, "wxCheckBox"},
    {"IDD_DLG_ADJ_COLOR", 1108, "wxSlider"},
    {"IDD_DLG_ADJ_COLOR", 1109, "wxSlider"},
    {"IDD_DLG_ADJ_COLOR", 1110, "wxSlider"},
    {"IDD_DLG_ADJ_COLOR", 1111, "wxSlider"},
    {"IDD_DLG_ADJ_COLOR", 1112, "wxSlider"},
    {"IDD_DLG_ADJ_COLOR", 1113, "wxSlider"},
    {"IDD_DLG_ADJ_COLOR", 1049, "wxButton"},
    {"IDD_DLG_ADJ_COLOR", 5100, "wxButton"},
    {"IDD_DLG_ADJ_COLOR", 5101, "wxButton"},
    {"IDD_DLG_COLORMIX", 1102, "wxButton"},
    {"IDD_DLG_COLORMIX", 1103, "wxSlider"},
    {"IDD_DLG_COLORMIX", 1104, "wxSlider"},
    {"IDD_DLG_COLORMIX", 1105, "wxSlider"},
    {"IDD_DLG_COLORMIX", 1106, "wxSlider"},
    {"IDD_DLG_COLORMIX", 1049, "wxButton"},
    {"IDD_DLG_COLORMIX", 5100, "wxButton"},
    {"IDD_DLG_COLORMIX", 5101, "wxButton"},
    // The point-pick dialogs and the sharpening.
    {"IDD_DLG_CLICK", 1002, "wxStaticText"},
    {"IDD_DLG_CLICK", 5100, "wxButton"},
    {"IDD_DLG_CLICK", 5101, "wxButton"},
    {"IDD_DLG_SHARPEN", 1052, "wxButton"},
    {"IDD_DLG_SHARPEN", 1118, "wxSlider"},
    {"IDD_DLG_SHARPEN", 1123, "wxStaticText"},
    {"IDD_DLG_SHARPEN", 1130, "wxSlider"},
    {"IDD_DLG_SHARPEN", 1132, "wxButton"},
    {"IDD_DLG_SHARPEN", 1049, "wxButton"},
    {"IDD_DLG_SHARPEN", 5100, "wxButton"},
    {"IDD_DLG_SHARPEN", 5101, "wxButton"},
    // The JPEG save dialog.
    {"IDD_DLG_JPG", 1001, "wxTextCtrl"},
    {"IDD_DLG_JPG", 1049, "wxButton"},
    {"IDD_DLG_JPG", 1052, "wxButton"},
    {"IDD_DLG_JPG", 1082, "wxButton"},
    {"IDD_DLG_JPG", 1083, "wxButton"},
    {"IDD_DLG_JPG", 1084, "wxSlider"},
    {"IDD_DLG_JPG", 1085, "wxButton"},
    {"IDD_DLG_JPG", 1086, "wxCheckBox"},
    {"IDD_DLG_JPG", 1087, "wxButton"},
    {"IDD_DLG_JPG", 1088, "wxButton"},
    {"IDD_DLG_JPG", 1089, "wxButton"},
    {"IDD_DLG_JPG", 1090, "wxButton"},
    {"IDD_DLG_JPG", 1091, "wxCheckBox"},
    {"IDD_DLG_JPG", 1092, "wxButton"},
    {"IDD_DLG_JPG", 1093, "wxSlider"},
    {"IDD_DLG_JPG", 1094, "wxCheckBox"},
    {"IDD_DLG_JPG", 1095, "wxButton"},
    {"IDD_DLG_JPG", 1096, "wxTextCtrl"},
    {"IDD_DLG_JPG", 1097, "wxButton"},
    {"IDD_DLG_JPG", 1098, "wxButton"},
    {"IDD_DLG_JPG", 1099, "wxStaticText"},
    {"IDD_DLG_JPG", 5100, "wxButton"},
    {"IDD_DLG_JPG", 5101, "wxButton"},
};

// Texts used as printf formats, with the arguments their callers pass
// (letters as in FormatMatches). "dlgUpdateRange" is given the minimum, the
// maximum and sometimes the value, so its text may use only the first two.
struct RESOURCE_FORMAT_KEY {
    const char* key;
    const char* arguments;
};
inline constexpr RESOURCE_FORMAT_KEY kResourceFormatKeys[] = {
    {"dlgUpdateRange", "ii"},
    {"sliderInputTip", "ff"},
    {"ErrOpeninbat", "s"},
    {"Errinbat", "s"},
    {"IgnoreNoFileinbat", "s"},
    {"ErrBatSave", "s"},
    {"BatchSameOutput", "ss"},
    {"BatchWritesSource", "ss"},
    {"CustomizeCopy", "ff"},
    {"pagescount", "iii"},
    {"PreparingCopies", "i"},
    {"errwhenprintprepare", "s"},
    {"ISTypeTip", "ii"},
    {"ISResizetowidth", "i"},
    {"ISResizetoheight", "i"},
    {"ISResizetolong", "i"},
    {"ISResizetopixel", "l"},
    {"ShotTime", "iii"},
    {"LastModify", "iiiii"},
    {"samesavepreset", "s"},
    {"orgfileinfo", "ff"},
    {"orgimageinfo", "f"},
    {"curfileinfo", "ff"},
    {"actquality", "i"},
    {"imagesizechanged", "ii"},
    {"jpgsizeunreach", "l"},
    {"jpgaskreplace", "s"},
    {"errorllr", "s"},
    {"errortrash", "s"},
    {"errorrenamefolder", "s"},
    {"photonotsame", "s"},
    {"BuildMap", "s"},
};

inline const RESOURCE_IMAGE* FindResourceImage(const char* name)
{
    for (const RESOURCE_IMAGE& img : kResourceImages) {
        if (std::strcmp(img.name, name) == 0)
            return &img;
    }
    return nullptr;
}
