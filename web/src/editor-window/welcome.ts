/** The first tab's text in a new window. */
export const welcomeMarkdown = [
  '# Welcome to LumenQuill',
  '',
  'Start typing to replace this. LumenQuill formats your Markdown directly as',
  'you write — try **bold**, *italic*, a `code span`, or a list:',
  '',
  '- clean',
  '- distraction-free',
  '- fast',
].join('\n') + '\n';
