// Every rendered component is unmounted after its test, so no editor view outlives the test
// file's document: a view left mounted can run a scheduled DOM flush (ProseMirror waits 20 ms)
// after the test environment is gone, which fails the whole run. Views a test made by hand and
// left open get that flush before the file ends.
import { cleanup } from '@testing-library/react';
import { afterAll, afterEach } from 'vitest';

afterEach(() => {
  cleanup();
});

afterAll(() => new Promise<void>((resolve) => setTimeout(resolve, 50)));
