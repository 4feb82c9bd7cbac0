import { afterEach, describe, expect, it } from 'vitest';
import { invoke, setTransport } from './bridge';

describe('bridge', () => {
  afterEach(() => setTransport(null));

  it('passes the host rejection through unchanged', async () => {
    setTransport({
      invoke: async () => Promise.reject({ kind: 'NotFound' }),
      listen: async () => () => {},
    });
    await expect(invoke('read_document', { path: '/x' })).rejects.toEqual({ kind: 'NotFound' });
  });
});
