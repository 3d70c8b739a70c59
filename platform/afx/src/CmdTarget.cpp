// Command routing through message maps, and command-update objects.
#include "AfxMenu.h"
#include "AfxMsgMap.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // Only the end marker and no base map: the walk in OnCmdMsg stops here.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Maps are searched from the most derived class to its bases, and the first matching entry wins.
// An entry matches a WM_COMMAND with the same code whose id lies in [nID, nLastID]. A range entry
// for ids 100..115 thus takes id 103, and a cmd_w handler receives 103. With handlerInfo the
// handler is only reported, never called.
BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->nMessage != WM_COMMAND || static_cast<int>(e->nCode) != code || id < e->nID || id > e->nLastID)
        continue;
      if (handlerInfo) {
        handlerInfo->pTarget = this;
        handlerInfo->pmf = e->pfn;
        return TRUE;
      }
      switch (e->nSig) {
        case AfxSig_cmd_v:
          (this->*(e->pfn))();
          return TRUE;
        case AfxSig_cmd_w:
          (this->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(e->pfn))(id);
          return TRUE;
        // A null CCmdUI makes the update unhandled. A handler may set m_bContinueRouting to let
        // the next target answer too, which returns FALSE here.
        case AfxSig_cmd_ui: {
          auto* ui = static_cast<CCmdUI*>(extra);
          if (!ui) return FALSE;
          ui->m_bContinueRouting = FALSE;
          (this->*reinterpret_cast<void (CCmdTarget::*)(CCmdUI*)>(e->pfn))(ui);
          return ui->m_bContinueRouting ? FALSE : TRUE;
        }
        // An entry with another signature ends the search unhandled, even if base maps hold a
        // handler.
        default:
          return FALSE;
      }
    }
  }
  return FALSE;
}

// A menu item is changed in the menu itself, by position; the host's menu
// bar follows the menu. A pop-up's own entry is left alone.
void CCmdUI::Enable(BOOL on) {
  if (m_pMenu && !m_pSubMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  if (m_pMenu && !m_pSubMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

// The item's grayed, disabled and checked bits survive the rebuild. kMenuNotFound means the
// position holds no item.
void CCmdUI::SetText(LPCTSTR text) {
  if (!m_pMenu || m_pSubMenu) return;
  const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
  if (state == kMenuNotFound) return;
  CString current;
  m_pMenu->GetMenuString(m_nIndex, current, MF_BYPOSITION);
  if (current == CString(text)) return;  // an unchanged menu is not rebuilt
  m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), m_nID,
                      text);
}

// The flag is cleared so that a handler calling Enable can be detected. Without an update handler,
// and when nobody enabled it, the item is enabled only if some target has a command handler. That
// handler is looked up, not run.
BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!target) return FALSE;
  m_bEnableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info;
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
