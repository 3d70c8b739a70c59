/*
 * Runtime type information and exceptions for the framework's objects. Each class's CRuntimeClass
 * record links to its base class's record, and IsKindOf walks that chain upwards from the object's
 * own class. Exceptions are thrown as pointers, and catchers release them with Delete, which frees
 * only those marked for auto-delete.
 */
#include <cstdio>
#include <cstdlib>

#include "AfxCore.h"

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};
const CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Compares the addresses of class records, not their names; the walk ends at a record with no
  // base class.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)

void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

void AfxThrowMemoryException() {
  // No allocation may be needed to report running out of memory.
  static CMemoryException outOfMemory(FALSE);
  // Every call throws the same static object, so a catcher must not delete it directly.
  throw &outOfMemory;
}
void AfxThrowInvalidArgException() { throw new CInvalidArgException(); }
void AfxThrowNotSupportedException() { throw new CNotSupportedException(); }
void AfxThrowResourceException() { throw new CResourceException(); }

void AfxAssertFailed(const char* expression, const char* file, int line) {
  // Writes the failed expression and its place to stderr, then aborts; this function never
  // returns.
  std::fprintf(stderr, "quorvane: assertion failed: %s (%s:%d)\n", expression, file, line);
  std::abort();
}
