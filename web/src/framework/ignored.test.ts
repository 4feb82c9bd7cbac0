import { afterEach, describe, expect, it, vi } from 'vitest';
import { describeFailure, ignoreFailure } from './ignored';

afterEach(() => vi.restoreAllMocks());

describe('ignored failures', () => {
  it.each([
    ['an error kind from the host', { kind: 'NotFound' }, 'NotFound'],
    ['an Error', new Error('bridge gone'), 'bridge gone'],
    ['a bare value', 'refused', 'refused'],
    ['nothing', undefined, 'undefined'],
  ])('%s is described', (_name, error, text) => {
    expect(describeFailure(error)).toBe(text);
  });

  it('are logged with what failed, and the chain goes on resolved', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(Promise.reject({ kind: 'WriteFailed' }).catch(ignoreFailure('saving the session'))).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalledWith('[lumenquill] ignored: saving the session failed:', 'WriteFailed');
  });
});
