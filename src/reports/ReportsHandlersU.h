#pragma once
// The worker handlers of the exports and the delegate import: the start
// codes run the job on the worker; the progress codes are relayed to the
// job's window as window messages of the same number.
void RegisterReportsHandlers();
