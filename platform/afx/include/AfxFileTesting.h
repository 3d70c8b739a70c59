// A seam for tests: faults the machine cannot be made to produce on demand.
#pragma once

#include "windef.h"

// While osError is non-zero, finishing a write (CFile::Close of a file
// opened for writing) fails as if the system had reported that error
// number: the temporary file is discarded and the target left as it was.
void AfxSetFileCommitFaultForTesting(LONG osError);
