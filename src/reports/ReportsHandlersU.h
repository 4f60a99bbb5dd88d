#pragma once
// The worker handlers of the exports, the report window's queries and the
// imports: the start codes run the job on the worker; the progress codes
// are relayed to the job's window as window messages of the same number;
// a query hands its rows to the report window.
void RegisterReportsHandlers();
