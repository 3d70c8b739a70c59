// The class library's main header: everything a windowed program needs.
#pragma once

#include "AfxCore.h"
#include "AfxString.h"
#include "AfxTypes.h"
#include "AfxGdi.h"
#include "AfxMsgMap.h"
#include "AfxMenu.h"
#include "AfxWnd.h"
#include "AfxDocView.h"
#include "AfxBars.h"
#include "AfxFrameWnd.h"
#include "AfxRes.h"
#include "AfxApp.h"
