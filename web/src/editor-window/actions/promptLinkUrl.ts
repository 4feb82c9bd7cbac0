import { promptDialog } from '../../foundation/dialogs';

/** Asks for a link address: the trimmed answer, or null when cancelled or empty. */
export function promptLinkUrl(): Promise<string | null> {
  return promptDialog({ title: 'Link', message: 'Link URL', placeholder: 'https://example.com' });
}
