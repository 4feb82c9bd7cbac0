import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchReplyPart } from './replyTexts';

// An XMLHttpRequest that answers every request with `status` and `text`, or fails.
function fakeRequests(answer: { status: number; text: string } | 'fails') {
  const opened: string[] = [];
  class FakeRequest {
    status = 0;
    responseText = '';
    onload: (() => void) | null = null;
    onerror: (() => void) | null = null;
    open(method: string, address: string) {
      opened.push(`${method} ${address}`);
    }
    send() {
      queueMicrotask(() => {
        if (answer === 'fails') return this.onerror?.();
        this.status = answer.status;
        this.responseText = answer.text;
        this.onload?.();
      });
    }
  }
  vi.stubGlobal('XMLHttpRequest', FakeRequest);
  return opened;
}

describe('fetchReplyPart', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('answers the decoded body of the address', async () => {
    const opened = fakeRequests({ status: 200, text: 'Aé😀' });
    await expect(fetchReplyPart('/.reply/t/0')).resolves.toBe('Aé😀');
    expect(opened).toEqual(['GET /.reply/t/0']);
  });

  it.each([
    ['an address the host does not answer', { status: 404, text: '' }, 'the host answered 404'],
    ['a request that fails', 'fails' as const, 'the request failed'],
  ])('fails on %s', async (_name, answer, message) => {
    fakeRequests(answer);
    await expect(fetchReplyPart('/.reply/t/0')).rejects.toThrow(message);
  });
});
