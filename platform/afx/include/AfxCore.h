// The root of the class library: objects with runtime-class records,
// dynamic creation, exceptions and diagnostics macros.
#pragma once

#include <new>

#include "winuser.h"

class CObject;

// A class's runtime record: its name, size, schema, creation function and
// base class. Classes declared dynamically creatable have a creation
// function; the others have none.
struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: never stored in an archive
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // Null when the class is not dynamically creatable or memory runs out.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                  \
 public:                                             \
  static const CRuntimeClass class##class_name;      \
  virtual const CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define QV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)                    \
  const CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), schema, \
                                                       pfnNew, RUNTIME_CLASS(base_class_name)};  \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  QV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                     \
  CObject* class_name::CreateObject() { return new (std::nothrow) class_name; }              \
  QV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

class CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  BOOL IsKindOf(const CRuntimeClass* cls) const;

 protected:
  CObject() = default;

 public:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

// ---- exceptions: thrown as pointers, released with Delete() -----------------
class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
  void Delete();
  virtual const char* Describe() const { return "exception"; }
  BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  using CException::CException;
  const char* Describe() const override { return "out of memory"; }
};

class CInvalidArgException : public CException {
  DECLARE_DYNAMIC(CInvalidArgException)
 public:
  using CException::CException;
  const char* Describe() const override { return "invalid argument"; }
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  using CException::CException;
  const char* Describe() const override { return "not supported"; }
};

class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  using CException::CException;
  const char* Describe() const override { return "resource unavailable"; }
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();

// Checks that hold in correct programs: a failed ASSERT reports and aborts in
// debug builds; ENSURE always checks and throws the invalid-argument
// exception instead of going on with bad input.
void AfxAssertFailed(const char* expression, const char* file, int line);
#ifdef NDEBUG
#define ASSERT(e) ((void)0)
#define VERIFY(e) ((void)(e))
#else
#define ASSERT(e) ((e) ? (void)0 : AfxAssertFailed(#e, __FILE__, __LINE__))
#define VERIFY(e) ASSERT(e)
#endif
#define ENSURE(e)                          \
  do {                                     \
    if (!(e)) AfxThrowInvalidArgException(); \
  } while (0)

#define afx_msg
