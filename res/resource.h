// Identifiers of the program's resources, shared by the resource script and
// the code that names them.
//
// The first block is the program's own. The second block (compiled only for
// the resource script, which the build preprocesses with RC_INVOKED defined)
// gives the class library's standard command and string identifiers and the
// window, control and key constants the script uses; C++ code takes those
// from the class library's headers instead.
#ifndef QUORVANE_RES_RESOURCE_H
#define QUORVANE_RES_RESOURCE_H

// ---- the program's own ------------------------------------------------------
#define IDR_MAINFRAME 128     // menu, accelerators, toolbar, its bitmap, icon, document type
#define IDR_QuorvaneTYPE 130  // the document icon
#define IDD_ABOUTBOX 100
#define VS_VERSION_INFO 1
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#ifdef RC_INVOKED

// ---- languages ----------------------------------------------------------------
#define LANG_ENGLISH 0x09
#define LANG_KOREAN 0x12
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_KOREAN 0x01

// ---- resource types the script writes by number ---------------------------------
#define RT_MANIFEST 24
#define RT_TOOLBAR 241
#define CREATEPROCESS_MANIFEST_RESOURCE_ID 1

// ---- commands -----------------------------------------------------------------
#define ID_SEPARATOR 0
#define IDOK 1
#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_CLOSE 57602
#define ID_FILE_SAVE 57603
#define ID_FILE_SAVE_AS 57604
#define ID_FILE_PRINT 57607
#define ID_FILE_MRU_FILE1 57616
#define ID_FILE_MRU_FILE2 57617
#define ID_FILE_MRU_FILE3 57618
#define ID_FILE_MRU_FILE4 57619
#define ID_FILE_MRU_FILE5 57620
#define ID_FILE_MRU_FILE6 57621
#define ID_FILE_MRU_FILE7 57622
#define ID_FILE_MRU_FILE8 57623
#define ID_FILE_MRU_FILE9 57624
#define ID_FILE_MRU_FILE10 57625
#define ID_FILE_MRU_FILE11 57626
#define ID_FILE_MRU_FILE12 57627
#define ID_FILE_MRU_FILE13 57628
#define ID_FILE_MRU_FILE14 57629
#define ID_FILE_MRU_FILE15 57630
#define ID_FILE_MRU_FILE16 57631
#define ID_EDIT_CLEAR 57632
#define ID_EDIT_CLEAR_ALL 57633
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_FIND 57636
#define ID_EDIT_PASTE 57637
#define ID_EDIT_REPEAT 57640
#define ID_EDIT_REPLACE 57641
#define ID_EDIT_SELECT_ALL 57642
#define ID_EDIT_UNDO 57643
#define ID_EDIT_REDO 57644
#define ID_WINDOW_SPLIT 57653
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_NEXT_PANE 57680
#define ID_PREV_PANE 57681
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393

// ---- strings --------------------------------------------------------------------
#define AFX_IDS_APP_TITLE 57344
#define AFX_IDS_IDLEMESSAGE 57345
#define ID_INDICATOR_EXT 59136
#define ID_INDICATOR_CAPS 59137
#define ID_INDICATOR_NUM 59138
#define ID_INDICATOR_SCRL 59139
#define ID_INDICATOR_OVR 59140
#define ID_INDICATOR_REC 59141
#define AFX_IDS_SCSIZE 61184
#define AFX_IDS_SCMOVE 61185
#define AFX_IDS_SCMINIMIZE 61186
#define AFX_IDS_SCMAXIMIZE 61187
#define AFX_IDS_SCNEXTWINDOW 61188
#define AFX_IDS_SCPREVWINDOW 61189
#define AFX_IDS_SCCLOSE 61190
#define AFX_IDS_SCRESTORE 61202
#define AFX_IDS_SCTASKLIST 61203

// ---- window and dialog styles -----------------------------------------------------
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define DS_MODALFRAME 0x0080L
#define DS_SETFONT 0x0040L
#define DS_FIXEDSYS 0x0008L
#define DEFAULT_CHARSET 1

// ---- controls: class atoms and styles ---------------------------------------------
// The script names the classes by atom, as the dialog manager stores them.
#define CTLCLASS_BUTTON 0x0080
#define CTLCLASS_STATIC 0x0082
#define SS_LEFT 0x0000L
#define SS_ICON 0x0003L
#define SS_NOPREFIX 0x0080L
#define BS_DEFPUSHBUTTON 0x0001L

// ---- virtual keys -------------------------------------------------------------------
#define VK_BACK 0x08
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F6 0x75

// ---- version block ------------------------------------------------------------------
#define VS_FFI_FILEFLAGSMASK 0x0000003FL
#define VOS_NT_WINDOWS32 0x00040004L
#define VFT_APP 0x00000001L
#define VFT2_UNKNOWN 0x00000000L

#endif  // RC_INVOKED
#endif  // QUORVANE_RES_RESOURCE_H
